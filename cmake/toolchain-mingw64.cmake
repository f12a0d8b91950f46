# Cross-compiling the Windows x86_64 product with Debian's mingw-w64 (posix threads flavour, which
# gives std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests of the Windows build run under Wine; the wrapper keeps one prefix inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
# windres hands .rc files to the C preprocessor but writes no list of what they include, so Ninja
# would not rebuild a resource object when one of its headers changes: the preprocessor is asked
# for that list. Pictures and manifests that a .rc names are read by windres itself, not through
# the preprocessor: the targets that use them name them as dependencies (resources/).
set(CMAKE_DEPFILE_FLAGS_RC
    "--preprocessor-arg=-MD --preprocessor-arg=-MT<OBJECT> --preprocessor-arg=-MF<DEP_FILE>")
