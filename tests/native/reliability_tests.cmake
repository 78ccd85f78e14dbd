# Fault injection on the alias file: failing save steps, a read that runs
# out of memory.
add_native_test(reliability_save_faults_test)
add_native_test(reliability_unread_file_test)
