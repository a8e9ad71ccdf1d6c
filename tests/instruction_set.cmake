# Every instruction in the executable sections of the modules as built must
# be one the original Pentium and its x87 unit execute: no MMX, SSE or later
# register, no cmov, fcmov, fcomi, fisttp, multi-byte nop, fence or prefetch.
# Fails naming each other instruction and its address.
#
#   cmake -DOBJDUMP=i686-w64-mingw32-objdump "-DMODULES=a.gau;b.gau" -P instruction_set.cmake

cmake_minimum_required(VERSION 3.25)

# Integer instructions of the 80386 to the Pentium, as objdump names them.
set(integer_mnemonics
  aaa aad aam aas adc add and arpl bound bsf bsr bswap bt btc btr bts call
  lcall cbtw cwtl cltd cwtd cbw cwde cdq cwd clc cld cli clts cmc cmp cmps
  cmpsb cmpsw cmpsl cmpxchg cmpxchg8b cpuid daa das dec div enter hlt idiv
  imul in inc ins insb insw insl int int3 into invd invlpg iret iretw ja jae
  jb jbe je jg jge jl jle jne jno jnp jns jo jp js jcxz jecxz jmp ljmp lahf
  lar lds lea leave les lfs lgdt lgs lidt lldt lmsw lods lodsb lodsw lodsl
  loop loope loopne lsl lss ltr mov movs movsb movsw movsl movsbw movsbl
  movswl movzbw movzbl movzwl mul neg nop not or out outs outsb outsw outsl
  pop popa popaw popf popfw push pusha pushaw pushf pushfw rcl rcr rdmsr rdtsc
  ret lret rol ror rsm sahf sal sar sbb scas scasb scasw scasl seta setae setb
  setbe sete setg setge setl setle setne setno setnp setns seto setp sets sgdt
  shl shld shr shrd sidt sldt smsw stc std sti stos stosb stosw stosl str sub
  test verr verw wait fwait wbinvd wrmsr xadd xchg xlat or xor)
# Instructions of the x87 unit up to the Pentium's (no fcmov, fcomi, fucomi,
# fisttp, fxsave).
set(x87_mnemonics
  f2xm1 fabs fadd faddp fiadd fbld fbstp fchs fclex fnclex fcom fcomp fcompp
  fcos fdecstp fdiv fdivp fidiv fdivr fdivrp fidivr ffree ficom ficomp fild
  fincstp finit fninit fist fistp fld fld1 fldcw fldenv fldl2e fldl2t fldlg2
  fldln2 fldpi fldz fmul fmulp fimul fnop fpatan fprem fprem1 fptan frndint
  frstor fsave fnsave fscale fsin fsincos fsqrt fst fstcw fnstcw fstenv
  fnstenv fstp fstsw fnstsw fsub fsubp fisub fsubr fsubrp fisubr ftst fucom
  fucomp fucompp fxam fxch fxtract fyl2x fyl2xp1)
set(prefixes rep repz repe repnz repne lock data16 addr16 cs ds es fs gs ss)

function(allowed mnemonic operands result)
  set(${result} FALSE PARENT_SCOPE)
  # No register of MMX, SSE or AVX, and no multi-byte nop (0F 1F, from the Pentium Pro on).
  if(operands MATCHES "%[xyz]?mm[0-9]" OR (mnemonic MATCHES "^nop" AND NOT operands STREQUAL ""))
    return()
  endif()
  if(mnemonic MATCHES "^f")
    set(list ${x87_mnemonics})
    string(REGEX REPLACE "ll$" "" stem "${mnemonic}")
    if(NOT stem IN_LIST list)
      string(REGEX REPLACE "[slt]$" "" stem "${mnemonic}")
    endif()
  else()
    set(list ${integer_mnemonics})
    string(REGEX REPLACE "[bwl]$" "" stem "${mnemonic}")
  endif()
  if(mnemonic IN_LIST list OR stem IN_LIST list)
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
foreach(module IN LISTS MODULES)
  get_filename_component(name ${module} NAME)
  execute_process(COMMAND ${OBJDUMP} -d -w ${module}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: ${OBJDUMP} failed: ${error}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  # Instruction lines "address:<TAB>bytes<TAB>mnemonic operands", in order.
  set(addresses "")
  set(codes "")
  set(texts "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *([0-9a-f]+):\t([0-9a-f ]+)\t?(.*)$")
      list(APPEND addresses ${CMAKE_MATCH_1})
      string(REPLACE " " "" bytes "${CMAKE_MATCH_2}")
      list(APPEND codes "${bytes}")
      string(STRIP "${CMAKE_MATCH_3}" text)
      list(APPEND texts "${text}")
    endif()
  endforeach()
  list(LENGTH addresses count)

  # The linker ends .text with the empty constructor and destructor lists
  # (-1 and 0 each), which are data; zero fill after them is shown as "...".
  set(end ${count})
  set(tail "")
  set(index ${count})
  while(index GREATER 0)
    math(EXPR index "${index} - 1")
    list(GET codes ${index} bytes)
    set(tail "${bytes}${tail}")
    if(tail MATCHES "^ffffffff00000000ffffffff(00)*$")
      set(end ${index})
      break()
    endif()
    string(LENGTH "${tail}" length)
    if(length GREATER 48)
      break()
    endif()
  endwhile()

  set(checked 0)
  set(index 0)
  while(index LESS end)
    list(GET addresses ${index} address)
    list(GET texts ${index} text)
    math(EXPR index "${index} + 1")
    if(text STREQUAL "")
      continue()  # the rest of a long instruction's bytes
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${text}")
    while(TRUE)
      list(GET words 0 first)
      if(first IN_LIST prefixes)
        list(REMOVE_AT words 0)
        list(LENGTH words left)
        if(left EQUAL 0)
          break()
        endif()
      else()
        break()
      endif()
    endwhile()
    list(LENGTH words left)
    if(left EQUAL 0)
      continue()  # a prefix objdump shows on a line of its own
    endif()
    list(GET words 0 mnemonic)
    list(REMOVE_AT words 0)
    string(JOIN " " operands ${words})
    string(REGEX REPLACE "[ \t]*#.*$" "" operands "${operands}")
    math(EXPR checked "${checked} + 1")
    allowed("${mnemonic}" "${operands}" ok)
    if(NOT ok)
      string(APPEND failures "${name} 0x${address}: ${text}\n")
    endif()
  endwhile()
  message(STATUS "${name}: ${checked} instructions checked")
endforeach()

if(NOT failures STREQUAL "")
  message("instructions the original Pentium and its x87 unit do not have:\n${failures}")
  message(FATAL_ERROR "the modules need a later processor")
endif()
message(STATUS "every instruction is one of the original Pentium and its x87 unit")
