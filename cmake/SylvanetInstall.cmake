# What `cmake --install` puts in place for a program built against the control: the public
# headers under include/sylvanet/ (the framework's, with MFC's names, under include/sylvanet/mfc/
# so they never shadow a real MFC in a shared prefix), the libraries (Debug ones with a `d`
# postfix, so both configurations live in one prefix), the package files for
# find_package(Sylvanet CONFIG) and pkg-config, the licence and the README; with the demo
# built, SylvanetDemo.exe too. `cpack` zips the same tree with the demo stripped.
include(CMakePackageConfigHelpers)

set(SYLVANET_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Sylvanet)
set(SYLVANET_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/sylvanet)
set(SYLVANET_MFC_INCLUDE_DIR ${SYLVANET_INCLUDE_DIR}/mfc)

set(sylvanet_libraries sylvanet sylvanet_masks framework_app framework_wnd framework_base)
if(SYLVANET_OWN_SHELLTREE)
  list(APPEND sylvanet_libraries shelltree)
endif()
set_target_properties(${sylvanet_libraries} PROPERTIES DEBUG_POSTFIX d)

install(TARGETS ${sylvanet_libraries} framework sylvanet_platform
        EXPORT SylvanetTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/control/include/ DESTINATION ${SYLVANET_INCLUDE_DIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/framework/include/ DESTINATION ${SYLVANET_MFC_INCLUDE_DIR} COMPONENT Development)
# The framework's own strings, for an application's resource script to #include.
install(FILES ${PROJECT_SOURCE_DIR}/framework/res/afxres.rc DESTINATION ${SYLVANET_MFC_INCLUDE_DIR} COMPONENT Development)
install(EXPORT SylvanetTargets NAMESPACE Sylvanet:: DESTINATION ${SYLVANET_PACKAGE_DIR} COMPONENT Development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SylvanetConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/SylvanetConfig.cmake INSTALL_DESTINATION ${SYLVANET_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SylvanetConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/SylvanetConfig.cmake ${PROJECT_BINARY_DIR}/SylvanetConfigVersion.cmake
        DESTINATION ${SYLVANET_PACKAGE_DIR} COMPONENT Development)

# pkg-config files for programs built without CMake; they find the prefix from their own place.
# The system libraries are those the targets link, in the order a static link needs.
if(SYLVANET_OWN_SHELLTREE)
  set(SYLVANET_PC_SHELLTREE "-lshelltree")
  set(SYLVANET_PC_SHELLTREE_SYSTEM "-luxtheme")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(SYLVANET_PC_WINMAIN "-Wl,-u,_WinMain@16")
else()
  set(SYLVANET_PC_WINMAIN "-Wl,-u,WinMain")
endif()
foreach(pc sylvanet sylvanet-framework)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sylvanet COMPONENT Development)

if(TARGET SylvanetDemo)
  install(TARGETS SylvanetDemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Demo)
endif()

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Sylvanet)
  set(CPACK_PACKAGE_VENDOR Sylvanet)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CSylvanet: the shell's folder tree as an MFC child window, with its demo")
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_PROCESSOR}-windows)
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
  # The demo without its debugging information (15 MB against 1 MB).
  set(CPACK_STRIP_FILES TRUE)
  include(CPack)
endif()
