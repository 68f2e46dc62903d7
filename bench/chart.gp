# The bar chart of results.csv: ns per view-window pixel for each row of the
# closing text (one frame at key Z) and for each peer doing the same job;
# a diamond marks the time per pixel a peer actually produced, where that
# is more than the window.
# usage: gnuplot -e "results='build/bench/results.csv'; chart='build/bench/chart.png'" bench/chart.gp
set datafile separator ","
set terminal pngcairo size 1200,640 font ",10"
set output chart
set title "quilven-bench: ns per view-window pixel (200 x 200) at key Z, one thread"
set ylabel "ns per pixel"
set yrange [0:*]
set grid ytics
set style fill solid 0.8 border -1
set boxwidth 0.7
set xtics rotate by -40 left nomirror noenhanced
set key top left
set bmargin 9
set rmargin 10
shown(t) = strcol(1) eq t
plot results every ::1 using 0:(shown("closing_text") ? $6 : 1/0):xtic(shown("start_up") ? "" : strcol(3)) \
         with boxes lc rgb "#3b6ea8" title "one frame: method + filter + copycomposite", \
     "" every ::1 using 0:(shown("peer") ? $6 : 1/0) with boxes lc rgb "#d08a2e" \
         title "the method alone, and the peers", \
     "" every ::1 using 0:(shown("peer") && $7 > 40000 ? $8 : 1/0) with points pt 13 ps 2 lc rgb "black" \
         title "per pixel the peer produced", \
     "" every ::1 using 0:(shown("start_up") ? 1/0 : $6):(sprintf("%.2f", $6)) with labels offset 0,0.7 notitle
