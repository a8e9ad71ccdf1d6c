#include "preview/windows_errors.h"

namespace preview {

std::string WindowsErrorWords(uint32_t code) {
  switch (code) {
    case 2:  // ERROR_FILE_NOT_FOUND
      return "no such file";
    case 3:  // ERROR_PATH_NOT_FOUND
      return "its folder does not exist";
    case 5:  // ERROR_ACCESS_DENIED
      return "access denied";
    case 6:    // ERROR_INVALID_HANDLE: what a device name opens as under Wine
    case 66:   // ERROR_BAD_DEV_TYPE
    case 87:   // ERROR_INVALID_PARAMETER: a FIFO, a socket, a device file
    case 1:    // ERROR_INVALID_FUNCTION
      return "not a regular file (a device, a pipe or a socket)";
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
      return "another program holds it open";
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
      return "the disk is full";
    case 8:   // ERROR_NOT_ENOUGH_MEMORY
    case 14:  // ERROR_OUTOFMEMORY
      return "out of memory";
    case 19:  // ERROR_WRITE_PROTECT
      return "the disk is write-protected";
    case 80:   // ERROR_FILE_EXISTS
    case 183:  // ERROR_ALREADY_EXISTS
      return "a file of that name is in the way";
    case 123:  // ERROR_INVALID_NAME: under Wine also a name longer than 255 bytes
    case 206:  // ERROR_FILENAME_EXCED_RANGE
      return "the name is too long";
    case 267:  // ERROR_DIRECTORY
      return "a name in its path is not a folder";
    case 1921:  // ERROR_CANT_RESOLVE_FILENAME
      return "a link that leads back to itself (a symbolic link loop)";
    default:
      return "Windows error " + std::to_string(code);
  }
}

}  // namespace preview
