# Helpers shared by every folder of the tree.

# Include views: a folder of links to the parts of the tree a target may include, so that an
# include of anything else fails to compile. fk_include_view(NAME dir ...) makes the view NAME with
# the tree folders `dir` (relative to the root) and sets FK_VIEW_DIR to it in the caller.
function(fk_include_view name)
  set(view ${CMAKE_BINARY_DIR}/include-views/${name})
  file(REMOVE_RECURSE ${view})
  foreach(dir ${ARGN})
    get_filename_component(parent ${view}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
  endforeach()
  set(FK_VIEW_DIR ${view} PARENT_SCOPE)
endfunction()

# fk_platform_part(NAME SOURCES ... [LAYER layer] [DEPENDS layer ...] [LIBS ...])
# One platform folder: an object library whose objects go into libformkit.so. Its sources see only
# platform/<layer> (LAYER, default NAME), platform/core and the layers DEPENDS names (every layer it
# includes, also through headers): an include of any other layer or of a module fails to compile.
# A part without DEPENDS gets only core. The layers and what they may use are in docs/architecture.md.
function(fk_platform_part name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;LIBS;DEPENDS" ${ARGN})
  set(layer ${name})
  if(ARG_LAYER)
    set(layer ${ARG_LAYER})
  endif()
  set(allowed ${layer} core ${ARG_DEPENDS})
  list(REMOVE_DUPLICATES allowed)
  list(TRANSFORM allowed PREPEND platform/)
  fk_include_view(part_${name} ${allowed})
  add_library(formkit_${name} OBJECT ${ARG_SOURCES})
  set_target_properties(formkit_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON INCLUDE_DIRECTORIES ${FK_VIEW_DIR})
  if(ARG_LIBS)
    target_link_libraries(formkit_${name} PUBLIC ${ARG_LIBS})
  endif()
  target_link_libraries(formkit PRIVATE formkit_${name})
  # Consumers of libformkit.so need the external libraries' headers too.
  if(ARG_LIBS)
    target_link_libraries(formkit PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# fk_module_code(TARGET FOLDER)
# A control module's code sees the platform and its own folder only: an include of another
# module's header fails to compile.
function(fk_module_code target folder)
  set(dirs platform ${folder})
  list(REMOVE_DUPLICATES dirs)
  fk_include_view(module_${folder} ${dirs})
  set_target_properties(${target} PROPERTIES INCLUDE_DIRECTORIES ${FK_VIEW_DIR})
endfunction()

# fk_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program; every test in it becomes a ctest test with its own FORMKIT_HOME.
function(fk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # The list-valued properties are set by a script that runs after discovery: passed through
  # gtest_discover_tests, a list loses all but its first item (the rest become property names).
  set(labels unit ${ARG_LABELS})
  set(environment "FORMKIT_HOME=${home}" "FORMKIT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "FORMKIT_BINARY_DIR=${CMAKE_BINARY_DIR}")
  set(properties_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties_script}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${environment}\" LABELS \"${labels}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_script})
endfunction()

# fk_add_bench(NAME SOURCES ... [LIBS ...])
function(fk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# fk_add_module(NAME SOURCES ... [LIBS ...])
# A control module: a shared library loaded with dlopen through the registry.
function(fk_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  # A module's own folder is the one its entry points' file is in (text_box/control -> text_box).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  fk_module_code(${name} ${folder})
  set_target_properties(${name} PROPERTIES PREFIX "lib" C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE formkit ${ARG_LIBS})
endfunction()

# fk_add_script_tests(PREFIX [MODULES target ...])
# formhost scripts: each tests/scripts/NAME.script of the calling folder runs under formhost with the
# given modules registered in a home of its own, and its output is compared with NAME.out
# (host/tests/run_script.py checks the script's directives). The ctest name is PREFIX.NAME.
# formhost and regctl are defined after most folders, so the tests are added once the whole project
# has been read; modules that do not exist then are left out.
function(fk_add_script_tests prefix)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL fk_add_script_tests_now
      [[${prefix}]] [[${CMAKE_CURRENT_SOURCE_DIR}/scripts]] [[${CMAKE_CURRENT_BINARY_DIR}/work]] ${ARG_MODULES})")
endfunction()

function(fk_add_script_tests_now prefix script_dir work_dir)
  if(NOT TARGET formhost)
    return()
  endif()
  set(register_args)
  if(TARGET regctl)
    foreach(module ${ARGN})
      if(TARGET ${module})
        list(APPEND register_args --module $<TARGET_FILE:${module}>)
      endif()
    endforeach()
    if(register_args)
      list(PREPEND register_args --regctl $<TARGET_FILE:regctl>)
    endif()
  endif()
  file(GLOB scripts CONFIGURE_DEPENDS ${script_dir}/*.script)
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    set(home ${CMAKE_BINARY_DIR}/test-home/${prefix}_${name})
    file(MAKE_DIRECTORY ${home})
    add_test(NAME ${prefix}.${name}
             COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/host/tests/run_script.py
                     --formhost $<TARGET_FILE:formhost>
                     --work ${work_dir}/${name}
                     ${register_args}
                     ${script})
    set_tests_properties(${prefix}.${name} PROPERTIES
      LABELS "formhost"
      TIMEOUT 300
      ENVIRONMENT "FORMKIT_HOME=${home};FORMKIT_SOURCE_DIR=${PROJECT_SOURCE_DIR};FORMKIT_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
