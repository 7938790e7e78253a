# Assembles <build>/assets, where the programs look: links to the folders of assets/, beside the generated ones.

set(BRICKVALE_ASSET_DIR ${PROJECT_BINARY_DIR}/assets)
add_custom_target(generated_assets ALL)

if(BRICKVALE_SANITIZERS)
    # Generating under a sanitizer is slow and gives the same files, so these builds borrow the optimised build's.
    file(CREATE_LINK ../release/assets ${BRICKVALE_ASSET_DIR} SYMBOLIC)
else()
    file(MAKE_DIRECTORY ${BRICKVALE_ASSET_DIR})
    file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/assets/*)
    foreach(entry IN LISTS entries)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/${entry} ${BRICKVALE_ASSET_DIR}/${entry} SYMBOLIC)
    endforeach()
endif()

# brickvale_asset_generator(folder [USES target...] [PACKAGES pkg-config-name...] [INPUTS file...])
# Builds the program `generate_<folder>` and runs it with one argument: <build>/assets/<folder>, which it fills.
# The target `assets_<folder>` stands for the result; it is made again when the generator's sources or INPUTS change.
function(brickvale_asset_generator folder)
    cmake_parse_arguments(ARG "" "" "USES;PACKAGES;INPUTS" ${ARGN})
    if(BRICKVALE_SANITIZERS)
        add_custom_target(assets_${folder})
        return()
    endif()

    brickvale_program(generate_${folder} USES ${ARG_USES} PACKAGES ${ARG_PACKAGES})
    set_target_properties(generate_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/generators)

    file(GLOB_RECURSE sources *.cpp *.h)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/generated.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BRICKVALE_ASSET_DIR}/${folder}
        COMMAND generate_${folder} ${BRICKVALE_ASSET_DIR}/${folder}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources} ${ARG_INPUTS}
        COMMENT "Generating assets/${folder}")
    add_custom_target(assets_${folder} DEPENDS ${stamp})
    add_dependencies(generated_assets assets_${folder})
endfunction()
