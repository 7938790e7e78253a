# Language, warnings, sanitizers and the tools that keep builds quick.

set(BRICKVALE_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty for the optimised build")
option(BRICKVALE_FUZZ "Link the fuzz targets against libFuzzer (needs clang)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# Unedited terrain is regenerated on every peer, so float arithmetic must give the same bits everywhere.
add_compile_options(-ffp-contract=off -fno-math-errno -pthread -g1 -pipe -ffunction-sections)
add_link_options(-pthread -Wl,--gc-sections)

add_compile_options(-Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these falsely inside the standard library, depending on what it inlines.
    add_compile_options(-Werror -Wsuggest-override -Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds
                        -Wno-stringop-overflow -Wno-stringop-overread)
endif()

if(BRICKVALE_SANITIZERS)
    add_compile_options(-O1 -fno-omit-frame-pointer -fsanitize=${BRICKVALE_SANITIZERS} -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${BRICKVALE_SANITIZERS})
    if(BRICKVALE_FUZZ)
        # Set-up work that no input reaches would spend a short run's time on coverage that only grows the corpus.
        add_compile_options(-fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/uncovered.txt)
    endif()
else()
    add_compile_options(-O2)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Paths are made relative to the checkout, so that every clone shares one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
