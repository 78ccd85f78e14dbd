# Fault injection on the alias file: failing save steps, a read that runs
# out of memory.
add_native_test(reliability_save_faults_test)
add_native_test(reliability_unread_file_test)
# Links and planted files in the data folder, with real symbolic links.
add_native_test(reliability_links_test)
