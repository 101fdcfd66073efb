# The DLL's export table holds exactly InitDll, ExitDll and GetPluginFactory,
# undecorated, and it imports nothing but Windows' own DLLs (a static
# runtime: no libstdc++, libgcc, libwinpthread or zlib1 beside it).
#   cmake -DOBJDUMP=<objdump> -DMODULE=<dll> -P CheckExports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" names "${table}")
list(TRANSFORM names REPLACE "^\\[ *[0-9]+\\] " "")
list(SORT names)
if(NOT names STREQUAL "ExitDll;GetPluginFactory;InitDll")
  message(FATAL_ERROR "exports are '${names}', expected ExitDll;GetPluginFactory;InitDll")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(TRANSFORM imports REPLACE "^DLL Name: " "")
set(system KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll ADVAPI32.dll ole32.dll)
string(TOLOWER "${system}" system)
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system)
    message(FATAL_ERROR "the DLL imports ${dll}, which is not a Windows system DLL")
  endif()
endforeach()
message(STATUS "exports: ${names}; imports: ${imports}")
