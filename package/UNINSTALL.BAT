@echo off
rem UNINSTALL SIMFOLDER AIRCRAFT: undoes INSTALL SIMFOLDER AIRCRAFT.
rem Copies the old panel.cfg and panel.bmp back from the backup
rem SIMFOLDER\PANELBAK\AIRCRAFT into the aircraft's PANEL folder, deletes
rem the glider panel's where the old panel had none, then deletes the four
rem gauge modules and the backup.
rem Every check comes before the first change: a refusal changes nothing.
rem COPY copies bytes as they are whenever it joins no files.
rem Written for the COMMAND.COM of Windows 95 and 98, as INSTALL is.
if [%1]==[] goto usage
if [%2]==[] goto usage
if not [%3]==[] goto usage
if not exist %1\NUL goto nosim
if not exist %1\GAUGES\NUL goto nogauges
if not exist %1\AIRCRAFT\%2\NUL goto noplane
if not exist %1\AIRCRAFT\%2\PANEL\NUL goto nopanel
if not exist %1\PANELBAK\%2\NUL goto nobackup

rem The two files INSTALL replaced: the glider panel's go, the old ones
rem come back where there were any, as new files, so that a read-only
rem mark comes back with them.
del %1\AIRCRAFT\%2\PANEL\panel.cfg
if not exist %1\PANELBAK\%2\panel.cfg goto cfgdone
copy %1\PANELBAK\%2\panel.cfg %1\AIRCRAFT\%2\PANEL >NUL
if not exist %1\AIRCRAFT\%2\PANEL\panel.cfg goto norest
:cfgdone
del %1\AIRCRAFT\%2\PANEL\panel.bmp
if not exist %1\PANELBAK\%2\panel.bmp goto bmpdone
copy %1\PANELBAK\%2\panel.bmp %1\AIRCRAFT\%2\PANEL >NUL
if not exist %1\AIRCRAFT\%2\PANEL\panel.bmp goto norest
:bmpdone

del %1\GAUGES\vario10.gau
del %1\GAUGES\altimeterkm.gau
del %1\GAUGES\airbrakelever.gau
del %1\GAUGES\airspeed160.gau

rem The backup last, once everything is back in place.
if not exist %1\PANELBAK\%2\*.* goto emptied
attrib -r %1\PANELBAK\%2\*.* >NUL
echo y| del %1\PANELBAK\%2\*.* >NUL
:emptied
rd %1\PANELBAK\%2
rd %1\PANELBAK
echo Uninstalled: the old panel is back in %1\AIRCRAFT\%2\PANEL,
echo the four gauges are removed from %1\GAUGES.
goto end

:usage
echo Usage: UNINSTALL SIMFOLDER AIRCRAFT, the two names given to INSTALL.
echo Example: UNINSTALL C:\FS98 GLIDER
echo Give names without quotes; a name with spaces by its short name,
echo as DIR shows it, e.g. C:\PROGRA~1\MICROS~1\FS98. Nothing was changed.
goto end
:nosim
echo UNINSTALL: there is no folder %1. Nothing was changed.
goto end
:nogauges
echo UNINSTALL: there is no folder %1\GAUGES.
echo Is that the simulator's folder? Nothing was changed.
goto end
:noplane
echo UNINSTALL: there is no aircraft folder %1\AIRCRAFT\%2.
echo Nothing was changed.
goto end
:nopanel
echo UNINSTALL: the aircraft has no panel folder %1\AIRCRAFT\%2\PANEL.
echo Nothing was changed.
goto end
:nobackup
echo UNINSTALL: there is no backup %1\PANELBAK\%2: the glider panel was not
echo installed for %2 by INSTALL. Nothing was changed.
goto end
:norest
echo UNINSTALL: could not copy the old panel back from %1\PANELBAK\%2.
echo The gauges and the backup are left as they were: copy the backup's
echo files into %1\AIRCRAFT\%2\PANEL by hand.
:end
