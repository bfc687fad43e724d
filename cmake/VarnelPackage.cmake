# The installed package: the CMake package Varnel (targets Varnel::glm, Varnel::glm_gl and
# Varnel::glui) and one pkg-config file per library. The libraries and headers install themselves in
# glm/ and glui/.
include(CMakePackageConfigHelpers)

# Threads::Threads is found again (and -pthread named) only when a library links it.
set(VARNEL_FIND_THREADS "")
foreach(target glm glm_gl glui)
  get_target_property(links ${target} LINK_LIBRARIES)
  if("Threads::Threads" IN_LIST links)
    set(VARNEL_FIND_THREADS "find_dependency(Threads)")
    set(VARNEL_PC_THREADS_${target} ON)
  endif()
endforeach()

set(VARNEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Varnel)
install(EXPORT VarnelTargets NAMESPACE Varnel:: DESTINATION ${VARNEL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VarnelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VarnelConfig.cmake
                              INSTALL_DESTINATION ${VARNEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VarnelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VarnelConfig.cmake
              ${PROJECT_BINARY_DIR}/VarnelConfigVersion.cmake
        DESTINATION ${VARNEL_CMAKE_DIR})

# The .pc files find the prefix from their own place, so `cmake --install --prefix DIR`
# and a moved prefix give right paths without reconfiguring.
function(varnel_pc_dir variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VARNEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(VARNEL_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
endif()
varnel_pc_dir(VARNEL_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
varnel_pc_dir(VARNEL_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")

# Writes and installs NAME.pc for the library target TARGET. A program that uses the
# library uses the modules USES too (named whatever the kind of library); the library
# itself links the modules LINKS: a shared library records its own dependencies, a static
# one leaves them to the program that links it, so plain `pkg-config --libs` names them.
function(varnel_pkg_config name target description uses links)
  set(VARNEL_PC_NAME ${name})
  set(VARNEL_PC_DESCRIPTION "${description}")
  set(VARNEL_PC_LIBS "Libs: -L\${libdir} -l$<TARGET_FILE_BASE_NAME:${target}>")
  if(VARNEL_PC_THREADS_${target} AND BUILD_SHARED_LIBS)
    string(APPEND VARNEL_PC_LIBS "\nLibs.private: -pthread")
  elseif(VARNEL_PC_THREADS_${target})
    string(APPEND VARNEL_PC_LIBS " -pthread")
  endif()
  # A static library's C++ runtime, for programs linked by a C compiler.
  if(NOT BUILD_SHARED_LIBS)
    string(APPEND VARNEL_PC_LIBS " -lstdc++ -lm")
  endif()
  if(NOT BUILD_SHARED_LIBS)
    string(STRIP "${uses} ${links}" uses)
    set(links "")
  endif()
  set(VARNEL_PC_REQUIRES "")
  if(uses)
    string(APPEND VARNEL_PC_REQUIRES "Requires: ${uses}\n")
  endif()
  if(links)
    string(APPEND VARNEL_PC_REQUIRES "Requires.private: ${links}\n")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/varnel.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
       INPUT ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc.in)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

varnel_pkg_config(varnel-glm glm "Varnel model library: OBJ and MTL models, without OpenGL" "" "")
varnel_pkg_config(varnel-glm-gl glm_gl "Varnel model drawing with OpenGL" "varnel-glm" "gl")
varnel_pkg_config(varnel-glui glui "Varnel slider widgets on GLUT subwindows" "" "glut glu gl")
