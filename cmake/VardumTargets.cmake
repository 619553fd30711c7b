# One static library per subsystem folder. Sources are collected from the
# folder itself; windows live in a `ui/` sub-folder that becomes a separate
# `<name>_ui` library, so that the logic never links Qt Widgets.
#
# A folder that holds no sources yet builds no library: its name is recorded
# as a placeholder and dropped from the dependencies of every library declared
# after it, so that nothing links an empty library. Declare a folder before
# the folders that depend on it (the order of the top-level CMakeLists.txt).
set(VARDUM_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# Sets `out` to `deps` without the placeholder folders' names.
function(_vardum_without_placeholders out)
  get_property(_placeholders GLOBAL PROPERTY VARDUM_PLACEHOLDERS)
  set(_kept)
  foreach(dep IN LISTS ARGN)
    if(NOT dep IN_LIST _placeholders)
      list(APPEND _kept ${dep})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

function(vardum_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  _vardum_without_placeholders(_deps ${ARG_DEPS})
  _vardum_without_placeholders(_ui_deps ${ARG_UI_DEPS})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_logic)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VARDUM_WARNINGS})
    target_link_libraries(${name} PUBLIC ${_deps})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(_logic ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY VARDUM_PLACEHOLDERS ${name})
  endif()

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    if(_ui)
      add_library(${name}_ui STATIC ${_ui})
      target_include_directories(${name}_ui PUBLIC ${CMAKE_SOURCE_DIR})
      target_compile_options(${name}_ui PRIVATE ${VARDUM_WARNINGS})
      target_link_libraries(${name}_ui PUBLIC ${_logic} ${_deps} Qt6::Widgets Qt6::PrintSupport ${_ui_deps})
      set_target_properties(${name}_ui PROPERTIES AUTOMOC ON)
    endif()
  endif()
endfunction()

# A test folder tests/<name>/ becomes the executable test_<name> (label unit);
# tests/<name>/integration/ becomes itest_<name> (label integration: database,
# simulators or the screen).
#
# The test lists are read before ctest runs anything (PRE_TEST discovery),
# also in a shell without a display: the executables start, for the listing
# as for the tests, under the offscreen platform and the C locale (a widget
# suite aborts at start without a display, and then no test at all runs).
function(vardum_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(_offscreen ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C)
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    message(FATAL_ERROR "vardum_tests(${name}): no folder ${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endif()
  file(GLOB _unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  file(GLOB _int CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/integration/*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(_unit)
    add_executable(test_${name} ${_unit})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    target_compile_options(test_${name} PRIVATE ${VARDUM_WARNINGS})
    set_target_properties(test_${name} PROPERTIES AUTOMOC ON CROSSCOMPILING_EMULATOR "${_offscreen}")
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
  endif()
  if(_int)
    add_executable(itest_${name} ${_int})
    target_link_libraries(itest_${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    target_compile_options(itest_${name} PRIVATE ${VARDUM_WARNINGS})
    set_target_properties(itest_${name} PROPERTIES AUTOMOC ON CROSSCOMPILING_EMULATOR "${_offscreen}")
    gtest_discover_tests(itest_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS integration
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
