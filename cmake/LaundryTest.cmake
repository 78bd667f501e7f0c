# laundry_add_test(name) builds tests/<name>.cpp against the library and the
# test support, and registers it with CTest to run headless.
function(laundry_add_test name)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE laundry laundry_testsupport Qt6::Test)
  add_dependencies(${name} shipped laundry-pos)
  target_compile_definitions(${name} PRIVATE LAUNDRY_PROGRAM="$<TARGET_FILE:laundry-pos>")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LAUNDRY_SHIPPED_DIR=${SHIPPED_DIR}"
    TIMEOUT 300)
endfunction()
