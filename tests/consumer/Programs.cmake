# The programs of a library user, built the same way whether Sylvanet was found installed or
# added as a subproject: each with the warnings a careful user turns on, as errors, so that our
# headers stay clean in their code.
#   folder_tree  a plain Win32 window holding a CSylvanet tree (FolderTree.cpp)
#   readme_app   the C++ blocks of README.md, in order: what the README shows must build and run
#   frame_app    an MFC-style application: CWinApp, CFrameWnd with toolbar, status bar and tree
# SYLVANET_README names the README.md whose blocks readme_app compiles.
set(CMAKE_CXX_STANDARD 17)
set(user_warnings -Wall -Wextra -Werror -Wcast-function-type -Wnon-virtual-dtor -Wsuggest-override -Wshadow)

file(READ ${SYLVANET_README} readme)
string(REGEX MATCHALL "```cpp\n[^`]*```" blocks "${readme}")
list(LENGTH blocks block_count)
if(block_count EQUAL 0)
  message(FATAL_ERROR "no ```cpp block in ${SYLVANET_README}")
endif()
set(readme_source "// The C++ blocks of ${SYLVANET_README}, in order.\n")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^```cpp\n" "" block "${block}")
  string(REGEX REPLACE "```$" "" block "${block}")
  string(APPEND readme_source "${block}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/readme_app.cpp "${readme_source}")
message(STATUS "readme_app: ${block_count} C++ blocks of ${SYLVANET_README}")

get_filename_component(consumer_dir ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
add_executable(folder_tree ${consumer_dir}/FolderTree.cpp)
target_link_libraries(folder_tree PRIVATE Sylvanet::sylvanet)
add_executable(readme_app WIN32 ${CMAKE_CURRENT_BINARY_DIR}/readme_app.cpp)
target_link_libraries(readme_app PRIVATE Sylvanet::sylvanet Sylvanet::framework)
add_executable(frame_app WIN32 ${consumer_dir}/FrameApp.cpp ${consumer_dir}/FrameApp.rc)
target_link_libraries(frame_app PRIVATE Sylvanet::sylvanet Sylvanet::framework)
foreach(program folder_tree readme_app frame_app)
  target_compile_options(${program} PRIVATE ${user_warnings})
  target_link_options(${program} PRIVATE -static)
endforeach()
