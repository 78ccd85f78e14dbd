# Fault injection on the alias file and regression cases of the fuzz targets.
add_native_test(reliability_save_faults_test)
