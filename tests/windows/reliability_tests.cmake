# Reliability: the alias file under faults of the disk and the directory,
# running out of memory at every allocation, and hosts that break the
# protocol.

# The reliability variant of the plug-in: the same sources, with every
# malloc, calloc, realloc and free of the DLL (operator new and delete
# included) routed through a watch that counts and refuses them, and a view
# of the table. The product, aliases.dll, is made apart and stays as it is.
add_plugin_dll(aliases_reliability)
target_sources(aliases_reliability PRIVATE
  reliability_dll/allocation_watch.cpp reliability_dll/table_view.cpp reliability_dll/step_stop.cpp)
target_link_options(aliases_reliability PRIVATE
  -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free)

add_library(reliability_fixture STATIC reliability_fixture.cpp reliability_host_steps.cpp)
target_link_libraries(reliability_fixture PUBLIC plugin_fixture prefs_page_driver)

function(add_reliability_test name)
  add_plugin_test(${name})
  target_link_libraries(${name} PRIVATE reliability_fixture)
  add_dependencies(${name} aliases_reliability)
endfunction()

add_reliability_test(reliability_allocation_test)
# Every allocation of every step refused in turn: the longest program of the
# suite (about 45 s on a busy machine), given room beyond the usual deadline.
set_property(TEST reliability_allocation_test APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=200)
set_tests_properties(reliability_allocation_test PROPERTIES TIMEOUT 240)
add_reliability_test(reliability_hostile_host_test)

# The real aliases.dll under faults of the disk and the directory.
add_plugin_test(reliability_file_faults_test)
target_link_libraries(reliability_file_faults_test PRIVATE prefs_page_driver)

# Commands and page changes that arrive while a box is open.
add_plugin_test(reliability_changes_in_box_test)
target_link_libraries(reliability_changes_in_box_test PRIVATE prefs_page_driver)

# The user's editor writing alias.txt while the client runs.
add_plugin_test(reliability_editor_write_test)

# A dead client's files beside alias.txt, its number given to a live process.
add_plugin_test(reliability_reused_number_test)

# Records of kept files no box named, many of them, or two clients starting
# on one, through the real DLL.
add_plugin_test(reliability_untold_records_test)
add_dependencies(reliability_untold_records_test alias_host)

# Two clients on the same data folder, saving at the same moment for 200
# rounds: a save's check of alias.txt and its replace are one step for the
# other client, under the save lock.
add_executable(reliability_second_writer_test reliability_second_writer_test.cpp)
target_link_libraries(reliability_second_writer_test PRIVATE plugin_fixture windows_test_main)
add_dependencies(reliability_second_writer_test aliases alias_host)
add_test(NAME reliability_second_writer_test
  COMMAND reliability_second_writer_test "--gtest_filter=*two_sessions_on_one_folder*")
# The same program's starts of several clients on one folder, 200 rounds
# each: two that start together on a folder a crash left, and one that
# starts while two others save. A minute or two under Wine.
add_test(NAME reliability_clients_starting_test
  COMMAND reliability_second_writer_test "--gtest_filter=*start_together*:*start_while*")
# Two and three clients saving as fast as they go where alias.txt.lock is a
# folder, and an editor saving by rename while two clients save.
add_test(NAME reliability_lock_folder_test
  COMMAND reliability_second_writer_test "--gtest_filter=*lock_name_a_folder*")
add_test(NAME reliability_editor_rename_test
  COMMAND reliability_second_writer_test "--gtest_filter=*editor_saving_by_rename*")
# Alone: their flushes to the disk would slow every test beside them.
set_tests_properties(reliability_second_writer_test reliability_clients_starting_test
  reliability_lock_folder_test reliability_editor_rename_test PROPERTIES RUN_SERIAL TRUE)
set_tests_properties(reliability_lock_folder_test reliability_editor_rename_test PROPERTIES TIMEOUT 600)
set_property(TEST reliability_lock_folder_test APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=500)
set_property(TEST reliability_editor_rename_test APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=500)
set_tests_properties(reliability_clients_starting_test PROPERTIES TIMEOUT 600)
# 200 rounds of clients as separate programs, each saving to the disk: on a
# slow disk or a small machine, minutes; the hang report waits longer.
set_property(TEST reliability_second_writer_test APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=250)
set_property(TEST reliability_clients_starting_test APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=500)

# Another program holding alias.txt for a moment, and for longer. Run alone:
# the 30 ms and 0.5 s holds must end before the plug-in's waits do.
add_executable(reliability_hold_file reliability_hold_file.cpp)
target_include_directories(reliability_hold_file PRIVATE ${CMAKE_SOURCE_DIR})
add_plugin_test(reliability_short_lock_test)
target_link_libraries(reliability_short_lock_test PRIVATE prefs_page_driver)
add_dependencies(reliability_short_lock_test reliability_hold_file)
set_tests_properties(reliability_short_lock_test PROPERTIES RUN_SERIAL TRUE)

# A power cut right after each change, on an ext4 image on a loop device
# (root only; skipped with its reason otherwise).
add_test(NAME reliability_power_cut_test
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reliability_power_cut_test.sh $<TARGET_FILE:alias_host>)
set_tests_properties(reliability_power_cut_test PROPERTIES SKIP_RETURN_CODE 77)

# Links, folders and other programs' files in the data folder, with real
# Unix symbolic links: never opened through, written or deleted.
add_test(NAME reliability_data_folder_test
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reliability_data_folder_test.sh $<TARGET_FILE:alias_host>)

# A client killed at each step of a save and of its start, with one and
# with two clients on the folder: the reliability variant, which ends its
# process at the step named, in a client program of its own; the next
# start with aliases.dll is judged by the disk and its boxes.
add_executable(reliability_kill_client reliability_kill_client.cpp ${CMAKE_SOURCE_DIR}/host/data_path.cpp)
target_link_libraries(reliability_kill_client PRIVATE stand_in_host)
add_dependencies(reliability_kill_client aliases_reliability)
add_executable(reliability_kills_test reliability_kills_test.cpp)
target_link_libraries(reliability_kills_test PRIVATE plugin_fixture windows_test_main)
add_dependencies(reliability_kills_test aliases reliability_kill_client alias_host)
# One test a table, so that the four run beside each other.
foreach(table save_killed_at_any_step_with_one save_killed_at_any_step_with_two
        start_killed_at_any_step_with_one start_killed_at_any_step_with_two
        hangs_at_any_step_of_a_save_with_two)
  add_test(NAME reliability_kills_test.${table}
    COMMAND reliability_kills_test "--gtest_filter=*${table}_client*")
  # About 15 s alone; three processes a row under Wine, so room on a busy machine.
  set_property(TEST reliability_kills_test.${table} APPEND PROPERTY ENVIRONMENT ALIASES_HANG_SECONDS=150)
  set_tests_properties(reliability_kills_test.${table} PROPERTIES TIMEOUT 180)
endforeach()
