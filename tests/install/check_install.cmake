# Installs a Varnel build into WORK/prefix and builds and runs the consumers against it,
# through find_package(Varnel) and through pkg-config, on the installed table model; the C
# consumer, which only loads, must link no OpenGL library. A shared build's libraries
# must export exactly the public names of the headers.
#   BUILD     the build tree to install; empty: configure and build SOURCE into WORK/build
#   SHARED    ON when the libraries are (or are to be built) shared
#   CONSUMER  the consumer's source folder
#   GENERATOR, CC, CXX, BUILD_TYPE, SANITIZE  as in the build that runs this test
#   PKG_CONFIG  the pkg-config program
#   LIBDIR, INCLUDEDIR, BINDIR, DATADIR, MANDIR   the install layout, relative to the prefix

# Runs a command and stops the test with its output when it fails; OUTPUT receives
# what it printed on standard output.
function(run output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}${err}")
  endif()
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

function(expect_files)
  foreach(path ${ARGN})
    if(NOT EXISTS ${prefix}/${path})
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()
endfunction()

function(expect_no_files)
  foreach(path ${ARGN})
    if(EXISTS ${prefix}/${path})
      message(FATAL_ERROR "installed, but must not be: ${path}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(sanitize_flags "")
if(SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined)
endif()

if(NOT BUILD)
  set(BUILD ${WORK}/build)
  run(ignored ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
      -DBUILD_SHARED_LIBS=${SHARED}
      -DVARNEL_SANITIZE=${SANITIZE} -DVARNEL_TESTS=OFF -DVARNEL_BENCH=OFF
      -DCMAKE_INSTALL_LIBDIR=${LIBDIR} -DCMAKE_INSTALL_INCLUDEDIR=${INCLUDEDIR}
      -DCMAKE_INSTALL_BINDIR=${BINDIR} -DCMAKE_INSTALL_DATADIR=${DATADIR}
      -DCMAKE_INSTALL_MANDIR=${MANDIR})
  run(ignored ${CMAKE_COMMAND} --build ${BUILD} --parallel 4)
endif()
run(ignored ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# The layout: headers under varnel/ only, the package, the .pc files, the programs and
# their manual pages, the demo and its models, and libraries of the kind asked for.
expect_files(${INCLUDEDIR}/varnel/glm.h ${INCLUDEDIR}/varnel/glui.h
             ${LIBDIR}/cmake/Varnel/VarnelConfig.cmake
             ${LIBDIR}/cmake/Varnel/VarnelConfigVersion.cmake
             ${LIBDIR}/pkgconfig/varnel-glm.pc ${LIBDIR}/pkgconfig/varnel-glm-gl.pc
             ${LIBDIR}/pkgconfig/varnel-glui.pc
             ${BINDIR}/varnel-obj ${BINDIR}/varnel-view
             ${MANDIR}/man1/varnel-obj.1 ${MANDIR}/man1/varnel-view.1
             ${BINDIR}/varnel-demo ${DATADIR}/varnel/models/table.obj
             ${DATADIR}/varnel/models/table.mtl)
expect_no_files(${INCLUDEDIR}/glm ${INCLUDEDIR}/glui)
set(static_files "")
set(shared_files "")
foreach(library varnel-glm varnel-glm-gl varnel-glui)
  list(APPEND static_files ${LIBDIR}/lib${library}.a)
  list(APPEND shared_files ${LIBDIR}/lib${library}.so ${LIBDIR}/lib${library}.so.2
                           ${LIBDIR}/lib${library}.so.2.0.0)
endforeach()
if(SHARED)
  expect_files(${shared_files})
  expect_no_files(${static_files})
else()
  expect_files(${static_files})
  expect_no_files(${shared_files})
endif()

# Each manual page is well-formed roff (groff warns of nothing in it) and names every
# option that its program's --help gives.
find_program(GROFF groff)
foreach(program varnel-obj varnel-view)
  set(page ${prefix}/${MANDIR}/man1/${program}.1)
  if(GROFF)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page} ERROR_VARIABLE complaints)
    if(NOT complaints STREQUAL "")
      message(FATAL_ERROR "groff warns about ${program}.1:\n${complaints}")
    endif()
  endif()
  file(READ ${page} roff)
  set(usage "")
  foreach(command "" info convert)
    run(text ${prefix}/${BINDIR}/${program} ${command} --help)
    string(APPEND usage "${text}")
    if(program STREQUAL "varnel-view")
      break()
    endif()
  endforeach()
  string(REGEX MATCHALL "--[a-z][a-z-]*" options "${usage}")
  list(REMOVE_DUPLICATES options)
  foreach(option ${options})
    string(REPLACE "-" "\\-" written "${option}")
    string(FIND "${roff}" "\\fB${written}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${program}.1 does not show the option ${option} of --help")
    endif()
  endforeach()
endforeach()

# What the consumer must print, counted from the model's own text: one vertex per v line,
# a fan of corners - 2 triangles per face, and "default" before the library's materials.
set(model ${prefix}/${DATADIR}/varnel/models/table.obj)
file(STRINGS ${model} vertex_lines REGEX "^v[ \t]")
list(LENGTH vertex_lines vertices)
file(STRINGS ${model} face_lines REGEX "^f[ \t]")
set(triangles 0)
foreach(line ${face_lines})
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  list(LENGTH words word_count)
  math(EXPR triangles "${triangles} + ${word_count} - 3")
endforeach()
set(expected "vertices ${vertices}\ntriangles ${triangles}\nmaterial default\n")
file(STRINGS ${prefix}/${DATADIR}/varnel/models/table.mtl material_lines REGEX "^newmtl[ \t]")
foreach(line ${material_lines})
  string(REGEX REPLACE "^newmtl[ \t]+" "" name "${line}")
  string(APPEND expected "material ${name}\n")
endforeach()

# LIBRARY_PATH is the LD_LIBRARY_PATH to run the consumer with; "none" runs it without.
# The arguments after PROGRAM follow the model's path.
function(expect_output how library_path program)
  if(library_path STREQUAL "none")
    run(printed ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program} ${model} ${ARGN})
  else()
    run(printed ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${library_path} ${program} ${model}
        ${ARGN})
  endif()
  if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "the consumer built with ${how} printed\n${printed}\ninstead of\n"
                        "${expected}")
  endif()
endfunction()

# A program that only loads must not load an OpenGL, GLU or GLUT library: with either kind
# of Varnel, one that the package made it link would be among the shared libraries it loads.
find_program(LDD ldd)
function(expect_no_gl how program)
  if(NOT LDD)
    return()
  endif()
  run(libraries ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR} ${LDD} ${program})
  if(libraries MATCHES "lib(GL|GLU|GLX|OpenGL|glut)[.]so")
    message(FATAL_ERROR "the loader-only consumer built with ${how} loads OpenGL:\n"
                        "${libraries}")
  endif()
endfunction()

# find_package(Varnel) through CMAKE_PREFIX_PATH, and nothing else found by chance.
set(consumer_build ${WORK}/consumer-cmake)
run(ignored ${CMAKE_COMMAND} -S ${CONSUMER} -B ${consumer_build} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    "-DCMAKE_C_FLAGS=${sanitize_flags}" "-DCMAKE_CXX_FLAGS=${sanitize_flags}"
    "-DCMAKE_EXE_LINKER_FLAGS=${sanitize_flags}")
file(STRINGS ${consumer_build}/CMakeCache.txt varnel_dir REGEX "^Varnel_DIR:")
if(NOT varnel_dir STREQUAL "Varnel_DIR:PATH=${prefix}/${LIBDIR}/cmake/Varnel")
  message(FATAL_ERROR "find_package(Varnel) found another package: ${varnel_dir}")
endif()
run(ignored ${CMAKE_COMMAND} --build ${consumer_build})
# CMake records the libraries' folder in the programs it builds (as their run path), so
# they find a shared Varnel without help.
expect_output("find_package(Varnel)" none ${consumer_build}/consumer)
# The C consumer saves the model, with its library, and prints what it reads back.
file(MAKE_DIRECTORY ${WORK}/saved-cmake ${WORK}/saved-pkg-config)
expect_output("find_package(Varnel) from C" none ${consumer_build}/consumer-c
              ${WORK}/saved-cmake/table.obj)
expect_no_gl("find_package(Varnel)" ${consumer_build}/consumer-c)

# pkg-config through PKG_CONFIG_PATH, compiled by hand.
function(pkg_config_flags variable)
  run(flags ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
      ${PKG_CONFIG} --cflags --libs ${ARGN})
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()
pkg_config_flags(flags varnel-glm-gl varnel-glui)
run(ignored ${CXX} ${sanitize_flags} ${CONSUMER}/main.cpp -o ${WORK}/consumer-pkg-config ${flags})
# A program linked by hand from pkg-config's flags records no run path: outside the
# loader's own folders it needs LD_LIBRARY_PATH (or its own -Wl,-rpath).
expect_output("pkg-config varnel-glm-gl varnel-glui" ${prefix}/${LIBDIR}
              ${WORK}/consumer-pkg-config)
# The loader alone: no OpenGL on its link line, a C compiler's link.
pkg_config_flags(flags varnel-glm)
if(flags MATCHES "-l(GL|GLU|glut|OpenGL)(;|$)")
  message(FATAL_ERROR "pkg-config varnel-glm names an OpenGL library: ${flags}")
endif()
run(ignored ${CC} -std=c11 ${sanitize_flags} ${CONSUMER}/main.c -o ${WORK}/consumer-c-pkg-config
    ${flags})
expect_output("pkg-config varnel-glm from C" ${prefix}/${LIBDIR} ${WORK}/consumer-c-pkg-config
              ${WORK}/saved-pkg-config/table.obj)
expect_no_gl("pkg-config varnel-glm" ${WORK}/consumer-c-pkg-config)

# The shared libraries export the names their headers mark, each from its own library,
# and nothing else: no internals, no C++ names.
if(SHARED)
  function(declared_names variable header)
    file(STRINGS ${prefix}/${INCLUDEDIR}/varnel/${header} lines REGEX "^VARNEL_GL[A-Z]*_API ")
    set(names "")
    foreach(line ${lines})
      string(REGEX MATCH "([A-Za-z0-9_]+)\\(" name "${line}")
      list(APPEND names ${CMAKE_MATCH_1})
    endforeach()
    set(${variable} ${names} PARENT_SCOPE)
  endfunction()
  function(symbol_names variable)
    run(listed nm ${ARGN})
    string(REGEX MATCHALL "[^\n]+" lines "${listed}")
    set(names "")
    foreach(line ${lines})
      if(line MATCHES "^[0-9a-f]* *[TDBRVWiu] ([^ ]+)$")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(SORT names)
    list(REMOVE_DUPLICATES names)
    set(${variable} ${names} PARENT_SCOPE)
  endfunction()
  declared_names(loading glm.h)
  declared_names(glui_names glui.h)
  set(drawing glmDraw glmCompileList)
  list(REMOVE_ITEM loading ${drawing})
  set(total 0)
  foreach(pair "varnel-glm:loading" "varnel-glm-gl:drawing" "varnel-glui:glui_names")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 library)
    list(GET pair 1 expected_list)
    set(wanted ${${expected_list}})
    list(SORT wanted)
    symbol_names(exported -D --defined-only ${prefix}/${LIBDIR}/lib${library}.so)
    if(NOT exported STREQUAL wanted)
      message(FATAL_ERROR "lib${library}.so exports\n  ${exported}\ninstead of\n  ${wanted}")
    endif()
    list(LENGTH exported count)
    math(EXPR total "${total} + ${count}")
  endforeach()
  message(STATUS "the shared libraries export ${total} names")
endif()

# The installed demo finds its shared libraries in the prefix without help.
if(SHARED)
  find_program(LDD ldd)
  if(LDD)
    run(libraries ${LDD} ${prefix}/${BINDIR}/varnel-demo)
    string(FIND "${libraries}" "libvarnel-glm.so.2 => ${prefix}/" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "the installed demo does not load the prefix's libvarnel-glm:\n"
                          "${libraries}")
    endif()
  endif()
endif()
