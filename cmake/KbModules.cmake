# Adds every immediate subfolder of DIR that has a CMakeLists.txt (and DIR itself
# when it has one), in name order, so that new modules need no edit up here.
function(kb_add_modules dir)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${child})
      kb_add_modules(${child})
    endif()
  endforeach()
endfunction()

# A library whose components register themselves with static registrars. Anything
# that links it must keep every object file, or the registrars are dropped.
function(kb_component_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC kb_platform)
endfunction()

# Plain linker flags rather than CMake's WHOLE_ARCHIVE feature: that feature
# refuses a library that also arrives as an ordinary dependency of another one,
# which every module does. A later ordinary copy of the archive adds nothing.
function(kb_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "-Wl,--whole-archive" ${lib} "-Wl,--no-whole-archive")
  endforeach()
endfunction()

# One GoogleTest executable from every .cpp of the calling folder, discovered by CTest.
include(GoogleTest)
function(kb_test_folder name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose sources have not arrived yet still makes its target, so
    # the folder's own target_* lines keep working; it runs no tests.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_none.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kb_options GTest::gtest GTest::gtest_main GTest::gmock)
  kb_link_whole(${name} ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # One variable only: the discovery script splits a list of them into separate
  # properties. Shared test data is found as $KB_SOURCE_DIR/../shared.
endfunction()

function(kb_bench_folder name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_none.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kb_options benchmark::benchmark benchmark::benchmark_main)
  kb_link_whole(${name} ${ARGN})
endfunction()

# Game code includes only platform/ headers. Every library and executable
# defined under the game layers waits for kb_include_rule, which scans their
# sources at each build and fails it on an engine/ or frontends/ include.
function(kb_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${subdirs})
    kb_collect_targets(${s} sub)
    list(APPEND targets ${sub})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kb_enforce_include_rule)
  add_custom_target(kb_include_rule
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DLAYERS=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/KbCheckIncludes.cmake
    COMMENT "Checking that game code includes only platform/ headers" VERBATIM)
  foreach(layer ${ARGN})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${layer})
      continue()
    endif()
    # Layers without a CMakeLists of their own add nothing here.
    get_property(known DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    foreach(d ${known})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
      if(rel STREQUAL layer OR rel MATCHES "^${layer}/")
        kb_collect_targets(${d} targets)
        foreach(t ${targets})
          add_dependencies(${t} kb_include_rule)
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()
