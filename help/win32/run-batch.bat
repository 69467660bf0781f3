@echo off
rem Runs the module without windows: the power P=U1*I1 of the sample,
rem written with the recording to feeder-power.csv beside this file.
cd /d "%~dp0"
evalon-host.exe calc feeder.cfg --expr "P=U1*I1" -o feeder-power.csv
exit /b %errorlevel%
