# The Windows bundle's Contents/Resources (moduleinfo.json and the snapshots)
# from the Linux build: the same facts and, on every platform, the same class
# ID text. The Windows module suite checks the file against what the DLL
# answers under Wine.
#   cmake -DNATIVE=<Linux bundle> -DBUNDLE=<Windows bundle> -P NativeResources.cmake
if(NOT EXISTS "${NATIVE}/Contents/Resources/moduleinfo.json")
  message(FATAL_ERROR "the Windows bundle takes moduleinfo.json from the release build, and ${NATIVE} has none: "
                      "build the release preset first (./fendle build does)")
endif()
file(REMOVE_RECURSE "${BUNDLE}/Contents/Resources")
file(COPY "${NATIVE}/Contents/Resources" DESTINATION "${BUNDLE}/Contents")
