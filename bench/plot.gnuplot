# Start, first sent alias, save and page against N on log-log axes, the
# first three beside their floors, from the
# medians of one run of scripts/bench (plot.dat, written by bench_table.py).
#   gnuplot -e "data='plot.dat'; out='start-save.png'" bench/plot.gnuplot
set terminal pngcairo size 900,600 font "sans,11"
set output out
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set xlabel "aliases (N), 50-byte expansions"
set ylabel "seconds (median)"
set title "aliases.dll under Wine: start, first sent alias, save and page against N"
set datafile missing "-"
set key bottom right
set grid
plot data using 1:2 with linespoints lw 2 pt 7 lc rgb "#1f77b4" title "start", \
     data using 1:3 with linespoints lw 1 dt 2 pt 6 lc rgb "#1f77b4" title "start's floor: one ReadFile, one pass, first touch", \
     data using 1:4 with linespoints lw 1 dt 3 pt 4 lc rgb "#17becf" title "fgets loop", \
     data using 1:5 with linespoints lw 2 pt 5 lc rgb "#d62728" title "save (slower of /addalias, /delalias)", \
     data using 1:6 with linespoints lw 1 dt 3 pt 4 lc rgb "#ff9896" title "fwrite + flush", \
     data using 1:10 with linespoints lw 1 dt 2 pt 4 lc rgb "#d62728" title "save's floor: the crash-safe write alone", \
     data using 1:7 with linespoints lw 2 pt 9 lc rgb "#2ca02c" title "first sent alias after the start", \
     data using 1:8 with linespoints lw 2 pt 11 lc rgb "#9467bd" title "page: first show", \
     data using 1:9 with linespoints lw 1 dt 2 pt 10 lc rgb "#9467bd" title "page: show again after a hide"
