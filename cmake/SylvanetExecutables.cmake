# Our own executables (demo, tests, benchmark, tools) carry their runtime, so they run from the
# build tree without mingw's DLLs, and run under Wine through tools/wine-run. Both are set on
# each of our executables, never for the whole build, so a project that includes this one
# keeps its own flags.
function(sylvanet_set_up_executables dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    sylvanet_set_up_executables(${subdir})
  endforeach()
endfunction()
