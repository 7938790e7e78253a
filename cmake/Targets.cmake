# The kinds of target in this project. Each takes its sources from the folder that declares it.

include(GoogleTest)

add_custom_target(tests)
add_custom_target(threaded_tests)
add_custom_target(fuzzers)

# Only system headers are precompiled: a change to one of ours then rebuilds no more than it must.
set(standardHeaders
    <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstdint> <cstring> <deque> <filesystem> <functional>
    <map> <memory> <mutex> <numeric> <optional> <ranges> <set> <span> <stdexcept> <string> <string_view> <thread>
    <unordered_map> <unordered_set> <utility> <variant> <vector> <fmt/format.h>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/Empty.cpp CONTENT "")

add_library(precompiled OBJECT ${PROJECT_BINARY_DIR}/Empty.cpp)
target_link_libraries(precompiled PRIVATE fmt::fmt)
target_precompile_headers(precompiled PRIVATE ${standardHeaders})

add_library(precompiled_tests OBJECT ${PROJECT_BINARY_DIR}/Empty.cpp)
target_link_libraries(precompiled_tests PRIVATE fmt::fmt GTest::gmock)
target_precompile_headers(precompiled_tests PRIVATE ${standardHeaders} <gtest/gtest.h> <gmock/gmock.h>)

# Test code itself need not be fast, and compiles in half the time like this.
target_compile_options(precompiled_tests PRIVATE -O0)

# Adds every folder at or below `root` that has a CMakeLists.txt.
function(brickvale_add_folders root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# The .cpp files at or below the given folders, less those of sub-folders that declare targets of their own.
function(brickvale_collect_sources result)
    set(all "")
    foreach(folder IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH folder NORMALIZE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        file(GLOB_RECURSE nestedLists ${folder}/CMakeLists.txt)
        foreach(nested IN LISTS nestedLists)
            cmake_path(GET nested PARENT_PATH nestedFolder)
            if(NOT nestedFolder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
                file(GLOB_RECURSE nestedSources ${nestedFolder}/*.cpp)
                list(REMOVE_ITEM sources "" ${nestedSources})
            endif()
        endforeach()
        list(APPEND all ${sources})
    endforeach()
    set(${result} ${all} PARENT_SCOPE)
endfunction()

function(brickvale_common_settings name precompiledTarget)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE fmt::fmt)
    target_precompile_headers(${name} REUSE_FROM ${precompiledTarget})
endfunction()

# Links pkg-config packages privately. Their -D flags are left out, as they would spoil the precompiled header.
function(brickvale_link_packages name)
    foreach(package IN LISTS ARGN)
        pkg_check_modules(${package} REQUIRED QUIET ${package})
        target_include_directories(${name} SYSTEM PRIVATE ${${package}_INCLUDE_DIRS})
        target_link_libraries(${name} PRIVATE ${${package}_LINK_LIBRARIES})
    endforeach()
endfunction()

# brickvale_library(name [FOLDERS folder...] [USES target...] [PACKAGES pkg-config-name...])
function(brickvale_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;USES;PACKAGES" ${ARGN})
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS .)
    endif()
    brickvale_collect_sources(sources ${ARG_FOLDERS})
    add_library(${name} STATIC ${sources} ${PROJECT_BINARY_DIR}/Empty.cpp)
    brickvale_common_settings(${name} precompiled)
    target_link_libraries(${name} PUBLIC ${ARG_USES})
    brickvale_link_packages(${name} ${ARG_PACKAGES})
endfunction()

# brickvale_program(name [USES target...] [PACKAGES pkg-config-name...])
function(brickvale_program name)
    cmake_parse_arguments(ARG "" "" "USES;PACKAGES" ${ARGN})
    brickvale_collect_sources(sources .)
    add_executable(${name} ${sources})
    brickvale_common_settings(${name} precompiled)
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    brickvale_link_packages(${name} ${ARG_PACKAGES})
endfunction()

# brickvale_tests(name [THREADED] [DRAWS] [USES target...] [NEEDS target...] [PACKAGES pkg-config-name...])
#   THREADED  also run under ThreadSanitizer
#   DRAWS     uses OpenGL, whose drivers never free their memory, so leak detection is off
#   NEEDS     programs or generated assets that must be built first
function(brickvale_tests name)
    cmake_parse_arguments(ARG "THREADED;DRAWS" "" "USES;NEEDS;PACKAGES" ${ARGN})
    brickvale_collect_sources(sources .)
    add_executable(${name} ${sources})
    brickvale_common_settings(${name} precompiled_tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test-bin)
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE test_support ${ARG_USES})
    brickvale_link_packages(${name} ${ARG_PACKAGES})
    add_dependencies(tests ${name})
    if(ARG_NEEDS)
        add_dependencies(${name} ${ARG_NEEDS})
    endif()

    set(properties TIMEOUT 300)
    if(ARG_THREADED)
        add_dependencies(threaded_tests ${name})
        list(APPEND properties LABELS threaded)
    endif()
    if(ARG_DRAWS)
        list(APPEND properties ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# brickvale_fuzzer(name source [USES target...]). Outside the fuzz preset it is only compiled, so that it cannot rot.
function(brickvale_fuzzer name source)
    cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
    if(BRICKVALE_FUZZ)
        add_executable(${name} ${source})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers ${name})
    else()
        add_library(${name} OBJECT ${source})
    endif()
    brickvale_common_settings(${name} precompiled)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_USES})
endfunction()
