@echo off
rem INSTALL SIMFOLDER AIRCRAFT, run in the package's folder.
rem Copies the four gauge modules into SIMFOLDER\GAUGES and the glider
rem panel's two files into SIMFOLDER\AIRCRAFT\AIRCRAFT\PANEL, after
rem keeping a copy of that folder's files in SIMFOLDER\PANELBAK\AIRCRAFT.
rem Every check comes before the first change: a refusal changes nothing.
rem COPY copies bytes as they are whenever it joins no files.
rem Written for the COMMAND.COM of Windows 95 and 98, which has no blocks,
rem no local variables and no quoted names; later CMDs run it the same.
if [%1]==[] goto usage
if [%2]==[] goto usage
if not [%3]==[] goto usage
if not exist Gauges\vario10.gau goto nokit
if not exist Gauges\altimeterkm.gau goto nokit
if not exist Gauges\airbrakelever.gau goto nokit
if not exist Gauges\airspeed160.gau goto nokit
if not exist Panel\panel.cfg goto nokit
if not exist Panel\panel.bmp goto nokit
if not exist %1\NUL goto nosim
if not exist %1\GAUGES\NUL goto nogauges
if not exist %1\AIRCRAFT\%2\NUL goto noplane
if not exist %1\AIRCRAFT\%2\PANEL\NUL goto nopanel
if exist %1\PANELBAK\NUL goto havebak
if exist %1\GAUGES\vario10.gau goto present
if exist %1\GAUGES\altimeterkm.gau goto present
if exist %1\GAUGES\airbrakelever.gau goto present
if exist %1\GAUGES\airspeed160.gau goto present

rem The backup: every file of the old panel folder, outside the aircraft.
md %1\PANELBAK
md %1\PANELBAK\%2
if not exist %1\PANELBAK\%2\NUL goto nobackup
if not exist %1\AIRCRAFT\%2\PANEL\*.* goto panelbak
copy %1\AIRCRAFT\%2\PANEL\*.* %1\PANELBAK\%2 >NUL
:panelbak
if not exist %1\AIRCRAFT\%2\PANEL\panel.cfg goto cfgkept
if not exist %1\PANELBAK\%2\panel.cfg goto nobackup
:cfgkept
if not exist %1\AIRCRAFT\%2\PANEL\panel.bmp goto bmpkept
if not exist %1\PANELBAK\%2\panel.bmp goto nobackup
:bmpkept
rem The two files the kit replaces, read-only perhaps when copied from a
rem CD, are made writable; their copies in the backup keep the mark.
if not exist %1\AIRCRAFT\%2\PANEL\panel.cfg goto cfgfree
attrib -r %1\AIRCRAFT\%2\PANEL\panel.cfg >NUL
:cfgfree
if not exist %1\AIRCRAFT\%2\PANEL\panel.bmp goto bmpfree
attrib -r %1\AIRCRAFT\%2\PANEL\panel.bmp >NUL
:bmpfree

copy Gauges\vario10.gau %1\GAUGES >NUL
copy Gauges\altimeterkm.gau %1\GAUGES >NUL
copy Gauges\airbrakelever.gau %1\GAUGES >NUL
copy Gauges\airspeed160.gau %1\GAUGES >NUL
copy /y Panel\panel.cfg %1\AIRCRAFT\%2\PANEL >NUL
copy /y Panel\panel.bmp %1\AIRCRAFT\%2\PANEL >NUL
if not exist %1\GAUGES\vario10.gau goto copyfail
if not exist %1\GAUGES\altimeterkm.gau goto copyfail
if not exist %1\GAUGES\airbrakelever.gau goto copyfail
if not exist %1\GAUGES\airspeed160.gau goto copyfail
if not exist %1\AIRCRAFT\%2\PANEL\panel.cfg goto copyfail
if not exist %1\AIRCRAFT\%2\PANEL\panel.bmp goto copyfail
echo Installed: the four gauges in %1\GAUGES,
echo the glider panel in %1\AIRCRAFT\%2\PANEL.
echo The old panel's files are kept in %1\PANELBAK\%2;
echo UNINSTALL %1 %2 puts them back.
goto end

:usage
echo Usage: INSTALL SIMFOLDER AIRCRAFT
echo   SIMFOLDER  the simulator's folder, the one that holds GAUGES and AIRCRAFT
echo   AIRCRAFT   the name of the aircraft's folder inside AIRCRAFT
echo Example: INSTALL C:\FS98 GLIDER
echo Give names without quotes; a name with spaces by its short name,
echo as DIR shows it, e.g. C:\PROGRA~1\MICROS~1\FS98. Nothing was changed.
goto end
:nokit
echo INSTALL: run me in the package's own folder, beside Gauges and Panel.
echo Nothing was changed.
goto end
:nosim
echo INSTALL: there is no folder %1. Nothing was changed.
goto end
:nogauges
echo INSTALL: there is no folder %1\GAUGES.
echo Is that the simulator's folder? Nothing was changed.
goto end
:noplane
echo INSTALL: there is no aircraft folder %1\AIRCRAFT\%2.
echo Nothing was changed.
goto end
:nopanel
echo INSTALL: the aircraft has no panel folder %1\AIRCRAFT\%2\PANEL.
echo Nothing was changed.
goto end
:havebak
echo INSTALL: a backup already exists in %1\PANELBAK: the glider panel is
echo installed already. Run UNINSTALL first. Nothing was changed.
goto end
:present
echo INSTALL: the gauges are already in %1\GAUGES, perhaps copied by hand.
echo Delete vario10.gau, altimeterkm.gau, airbrakelever.gau and
echo airspeed160.gau there first. Nothing was changed.
goto end
:nobackup
echo INSTALL: could not keep a copy of the old panel in %1\PANELBAK\%2.
echo Nothing else was changed; delete %1\PANELBAK before trying again.
goto end
:copyfail
echo INSTALL: not every file could be copied: is the disk full or read-only?
echo The old panel is kept in %1\PANELBAK\%2: run UNINSTALL with
echo the same two names to put it back and remove the gauges.
:end
