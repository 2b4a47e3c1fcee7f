# The programs of a library user, built the same way whether Sylvanet was found installed or
# added as a subproject: each with the warnings a careful user turns on, as errors, so that our
# headers stay clean in their code.
#   folder_tree  a plain Win32 window holding a CSylvanet tree (FolderTree.cpp)
#   readme_app   the C++ blocks of README.md, in order: what the README shows must build and run
#   frame_app    an MFC-style application: CWinApp, CFrameWnd with toolbar, status bar and tree
# SYLVANET_README names the README.md whose blocks readme_app compiles.
set(CMAKE_CXX_STANDARD 17)
# Our installed headers are read as the user's own, not as system headers whose warnings the
# compiler hides, so that the installed build checks them as strictly as the subproject build.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
set(user_warnings -Wall -Wextra -Werror -Wcast-function-type -Wnon-virtual-dtor -Wsuggest-override -Wshadow)

# The blocks are cut out with string searches, never as a list: C++ holds ';' and brackets.
file(READ ${SYLVANET_README} rest)
set(readme_source "// The C++ blocks of ${SYLVANET_README}, in order.\n")
set(block_count 0)
while(TRUE)
  string(FIND "${rest}" "```cpp\n" start)
  if(start EQUAL -1)
    break()
  endif()
  math(EXPR start "${start} + 7")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "\n```" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "a ```cpp block of ${SYLVANET_README} is not closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} block)
  string(APPEND readme_source "${block}\n")
  math(EXPR block_count "${block_count} + 1")
  math(EXPR end "${end} + 4")
  string(SUBSTRING "${rest}" ${end} -1 rest)
endwhile()
if(block_count EQUAL 0)
  message(FATAL_ERROR "no ```cpp block in ${SYLVANET_README}")
endif()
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
