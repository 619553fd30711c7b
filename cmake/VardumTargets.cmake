# One static library per subsystem folder. Sources are collected from the
# folder itself; windows live in a `ui/` sub-folder that becomes a separate
# `<name>_ui` library, so that the logic never links Qt Widgets.
set(VARDUM_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

function(vardum_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VARDUM_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    if(_ui)
      add_library(${name}_ui STATIC ${_ui})
      target_include_directories(${name}_ui PUBLIC ${CMAKE_SOURCE_DIR})
      target_compile_options(${name}_ui PRIVATE ${VARDUM_WARNINGS})
      target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport ${ARG_UI_DEPS})
      set_target_properties(${name}_ui PROPERTIES AUTOMOC ON)
    endif()
  endif()
endfunction()

# A test folder tests/<name>/ becomes the executable test_<name> (label unit);
# tests/<name>/integration/ becomes itest_<name> (label integration: database,
# simulators or the screen).
function(vardum_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  file(GLOB _int CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/integration/*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(_unit)
    add_executable(test_${name} ${_unit})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    target_compile_options(test_${name} PRIVATE ${VARDUM_WARNINGS})
    set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
  endif()
  if(_int)
    add_executable(itest_${name} ${_int})
    target_link_libraries(itest_${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    target_compile_options(itest_${name} PRIVATE ${VARDUM_WARNINGS})
    set_target_properties(itest_${name} PROPERTIES AUTOMOC ON)
    gtest_discover_tests(itest_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS integration
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
