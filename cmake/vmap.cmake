# "vmap.map" beside a program: its symbol and line tables in the linker-map
# layout that the crash report's MapLookup reads. vv_add_vmap(<target>) adds
# the step that writes it after each link; the game program gets it here.
# Safe to include more than once.

if(NOT TARGET vmapgen)
  add_executable(vmapgen ${CMAKE_CURRENT_LIST_DIR}/../src/tools/vmapgen/vmapgen.cpp)
  target_include_directories(vmapgen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
  # A build tool: keep it free of the sanitizers the engine may be built with.
  target_compile_options(vmapgen PRIVATE -fno-sanitize=all)
  target_link_options(vmapgen PRIVATE -fno-sanitize=all)
endif()

# The map is written when the program is linked; after a change to vmapgen
# alone, relink the program (or delete it) to write the map anew.
function(vv_add_vmap target)
  add_dependencies(${target} vmapgen)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND $<TARGET_FILE:vmapgen> $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/vmap.map
            --source-root ${CMAKE_SOURCE_DIR} --build-dir ${CMAKE_BINARY_DIR} --readelf ${VV_READELF}
    COMMENT "Writing vmap.map for ${target}"
    VERBATIM)
endfunction()

# A post-build step can only be added in the folder that makes the target.
get_property(_vv_vmap_game GLOBAL PROPERTY VV_VMAP_GAME)
if(NOT _vv_vmap_game AND TARGET VaskVeltrix AND CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
  set_property(GLOBAL PROPERTY VV_VMAP_GAME ON)
  vv_add_vmap(VaskVeltrix)
endif()
