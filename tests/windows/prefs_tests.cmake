# The preferences page in real windows: its template, its hosting, its
# dialog, and the stand-in host's preferences window.
add_library(prefs_page_driver STATIC ${CMAKE_CURRENT_LIST_DIR}/prefs_page_driver.cpp)
target_link_libraries(prefs_page_driver PUBLIC plugin_fixture comctl32)

add_plugin_test(prefs_template_test)
add_plugin_test(prefs_hosting_test)
target_link_libraries(prefs_hosting_test PRIVATE prefs_page_driver)
add_plugin_test(prefs_dialog_test)
# A long session's thousand pages, with the heap's bytes in use counted as
# the benchmark counts them; it takes a minute, longer on a busy machine.
add_plugin_test(prefs_lifetime_test ${CMAKE_SOURCE_DIR}/bench/windows/heap_bytes.cpp)
target_link_libraries(prefs_lifetime_test PRIVATE prefs_page_driver)
add_test(NAME prefs_lifetime_test.common_controls_6 COMMAND prefs_lifetime_test)
set_tests_properties(prefs_lifetime_test.common_controls_6 PROPERTIES ENVIRONMENT ALIASES_COMMON_CONTROLS=6)
set_tests_properties(prefs_lifetime_test prefs_lifetime_test.common_controls_6 PROPERTIES TIMEOUT 600)
# A thousand pages take a minute or more under Wine: the hang report waits longer.
set_property(TEST prefs_lifetime_test prefs_lifetime_test.common_controls_6 APPEND PROPERTY ENVIRONMENT
             ALIASES_HANG_SECONDS=500)
target_link_libraries(prefs_dialog_test PRIVATE prefs_page_driver)
add_plugin_test(prefs_reentrant_host_test)
target_link_libraries(prefs_reentrant_host_test PRIVATE prefs_page_driver)
add_plugin_test(prefs_window_test)
target_link_libraries(prefs_window_test PRIVATE prefs_page_driver)
add_dependencies(prefs_window_test alias_host)

# Each page test runs with the common controls a host without a manifest
# gets (version 5), with version 6, as most hosts on current Windows ask for
# (the fixture activates it), and with version 5 under Windows XP.
foreach(name prefs_template_test prefs_hosting_test prefs_dialog_test prefs_window_test)
  add_test(NAME ${name}.common_controls_6 COMMAND ${name})
  set_tests_properties(${name}.common_controls_6 PROPERTIES ENVIRONMENT ALIASES_COMMON_CONTROLS=6)
  add_windows_xp_test(${name} ${name})
endforeach()

# The dialog's tests are many, and each drives real windows: every run of
# them is cut into seven programs (GoogleTest's shards; the run of the plain
# name is the first), so that none comes near the hang report's minute on a
# busy machine: with three, one took 46 s beside 15 busy loops; with five,
# one took up to 60 s beside two such runs of the suite and a benchmark.
set(prefs_dialog_shards 7)
foreach(variant "" ".common_controls_6" ".windows_xp")
  get_test_property(prefs_dialog_test${variant} ENVIRONMENT environment)
  if(NOT environment)
    set(environment "")
  endif()
  math(EXPR last_shard "${prefs_dialog_shards} - 1")
  foreach(shard RANGE 1 ${last_shard})
    add_test(NAME prefs_dialog_test${variant}.shard_${shard} COMMAND prefs_dialog_test)
    set_tests_properties(prefs_dialog_test${variant}.shard_${shard} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${prefs_dialog_shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
  set_property(TEST prefs_dialog_test${variant} APPEND PROPERTY ENVIRONMENT
    GTEST_TOTAL_SHARDS=${prefs_dialog_shards} GTEST_SHARD_INDEX=0)
endforeach()

# The sort's double-byte characters, where the code page has them.
add_code_page_932_test(prefs_dialog_test prefs_dialog_test --gtest_filter=*sorts_as_a_file_list*)
