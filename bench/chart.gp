# The bar chart of results.csv, ns per view-window pixel on a log scale:
# each row of the closing text (one frame at key Z) on every kernel path,
# with the 486DX4's figure for the same row; each method alone on every
# path, and each peer doing the same job; a diamond marks the time per
# pixel a peer actually produced, where that is more than the window.
# The log axis starts at least a third of a decade below the smallest bar or
# diamond, at a power of ten, so that every bar shows.
# usage: gnuplot -e "results='bench-results/results.csv'; chart='bench-results/chart.png'" bench/chart.gp
set datafile separator ","
set terminal pngcairo size 1600,720 font ",10"
set output chart
set title "quilven-bench: ns per view-window pixel (200 x 200) at key Z, one thread, every kernel path"
set ylabel "ns per pixel (log scale)"
set logscale y
set grid ytics
set style fill solid 0.8 border -1
set boxwidth 0.7
set xtics rotate by -50 left nomirror noenhanced font ",8"
set key top right
set bmargin 12
set rmargin 10
shown(t) = strcol(1) eq t
method_at_z(t) = shown("method") && strstrt(strcol(2), "/key_z/") > 0
kept(t) = shown("closing_text") || method_at_z(t) || shown("peer")
# The bench writes the charted rows first (frames, peers, methods at key Z).
stats results every ::1 using (kept(0) ? 1 : 0) nooutput
set xrange [-1:STATS_sum]
diamond(t) = shown("peer") && $7 > 40000
stats results every ::1 using (kept(0) ? (diamond(0) && $8 < $6 ? $8 : $6) : 1/0) nooutput
set yrange [10**floor(log10(STATS_min) - 1.0/3):*]
plot results every ::1 using 0:(shown("closing_text") ? $6 : 1/0):xtic(kept(0) ? strcol(3) : "") \
         with boxes lc rgb "#3b6ea8" title "one frame: method + filter + copycomposite", \
     "" every ::1 using 0:(shown("closing_text") && $11 > 0 ? $11 : 1/0) with points pt 7 ps 1.2 \
         lc rgb "#b02020" title "the same frame on the 486DX4 (closing text)", \
     "" every ::1 using 0:(method_at_z(0) || shown("peer") ? $6 : 1/0) with boxes lc rgb "#d08a2e" \
         title "a method alone (every path), and the peers", \
     "" every ::1 using 0:(diamond(0) ? $8 : 1/0) with points pt 13 ps 2 lc rgb "black" \
         title "per pixel the peer produced", \
     "" every ::1 using 0:(kept(0) ? $6 : 1/0):(sprintf("%.2f", $6)) with labels offset 0,0.7 font ",7" notitle
