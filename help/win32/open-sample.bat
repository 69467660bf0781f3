@echo off
rem Opens the sample recording in the window of the stand-in host.
cd /d "%~dp0"
evalon-host.exe feeder.cfg
exit /b %errorlevel%
