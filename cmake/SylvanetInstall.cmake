# What `cmake --install` puts in place for a program built against the control: the public
# headers (the control's and the framework's it stands on), the libraries, and the package
# files for find_package(Sylvanet CONFIG); with the demo built, SylvanetDemo.exe too. `cpack`
# zips the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SYLVANET_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Sylvanet)

install(TARGETS sylvanet sylvanet_masks shelltree framework framework_app framework_wnd framework_base sylvanet_platform
        EXPORT SylvanetTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/control/include/ ${PROJECT_SOURCE_DIR}/framework/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
# The framework's own strings, for an application's resource script to #include.
install(FILES ${PROJECT_SOURCE_DIR}/framework/res/afxres.rc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT SylvanetTargets NAMESPACE Sylvanet:: DESTINATION ${SYLVANET_PACKAGE_DIR} COMPONENT Development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SylvanetConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/SylvanetConfig.cmake INSTALL_DESTINATION ${SYLVANET_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SylvanetConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/SylvanetConfig.cmake ${PROJECT_BINARY_DIR}/SylvanetConfigVersion.cmake
        DESTINATION ${SYLVANET_PACKAGE_DIR} COMPONENT Development)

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
  include(CPack)
endif()
