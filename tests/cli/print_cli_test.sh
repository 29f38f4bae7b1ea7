#!/usr/bin/env bash
# print: the composed lines, and a PDF read back with pdftotext whose fields
# stand in their columns.
export LC_ALL=C  # decimal points in the coordinates that pdftotext gives
source "$(dirname "$0")/test_lib.sh"
has() { # description, pattern, text
    case "$3" in *"$2"*) ;; *) echo "FAIL: $1"; echo "  missing: $2"; echo "  in: $3"; fail=1;; esac
}

# A session with regular, Biofeedback and Supplemental segments:
# 1 R, 2-3 BF, 4 R, 5 SS, 6 R.
"$CLI" new "$work/Demo.LX2" -n 4 >/dev/null
"$CLI" insert-bf "$work/Demo.LX2" 2 lfo1.sensor=EDR1 lfo1.start=12.3 lfo1.finish=0.5 edr1.sens=100 \
    pitch.sensor=HB2 pitch.finish=250 volume.sensor=Temp1 volume.start=3 >/dev/null
"$CLI" insert-ss "$work/Demo.LX2" 5 volume=200 ratio=0.75 mono=1 >/dev/null

# ---- composed lines --------------------------------------------------------------------
"$CLI" print "$work/Demo.LX2" --text >"$work/lines"
check "print --text exits 0" 0 $?
mapfile -t L <"$work/lines"
check "line count" 23 "${#L[@]}"
check "page head" ",Name:,,Demo.LX2,,,,,,,,,,,,,,,Session Time,,,,,00:01:20,,,,," "${L[0]}"
H1=", ,,Channel #1,,,,Channel #2,,,,LF options,,,,,,,Pitch,,Sound options,,,,,,,,Bio,"
H2=",Segment,,Frequency,,Brite,,Frequency,,Brite,,Act,Sft,2nd,Syn,Spc,Spc,Sft, ,,Snd,Act,Sft,Bin,2nd,Snd,Spc,Sft,FdB,"
H3=",No.,Time,Start,Fin,St,Fn,Start,Fin,St,Fn,ive,On,LFO, ,LF1,LF2,Off,Strt,Fin,Tbl,ive,On,Bs,BB,Mod,Snd,Off,Ctl,,"
for i in 1 11 18; do
    check "regular head 1 at $i" "$H1" "${L[$i]}"
    check "regular head 2 at $((i + 1))" "$H2" "${L[$((i + 1))]}"
    check "regular head 3 at $((i + 2))" "$H3" "${L[$((i + 2))]}"
done
check "first row" ",1,0:20.0,8,8,15,15,4,4,15,15,y,y,y,_,_,_,_,150,150,  1,y,y,y,_,_,_,_,y, " "${L[4]}"
check "BF head 1" ", ,Channel #1 Frequency,,,,Channel #1 Brite,,,,Channel #2 Frequency,,,,Channel #2 Brite,,,,," "${L[5]}"
check "BF head 2" ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv," "${L[6]}"
# Brightness and LFO #2 sensors come from the built-in default block.
check "BF light row" ",2,EDR 1,12.3,.5,106%,EDR 1,15,5,106%,EDR 2,12,5,61%,EDR 2,3,15,61%," "${L[7]}"
check "BF head 4" ", ,Pitch,,,,Volume,,,,BiofeedBack Segment,,,,,,,,," "${L[8]}"
check "BF head 5" ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv, ,,,,,,,," "${L[9]}"
check "BF sound row" ",,HB 2,100,250,46,Temp 1,3,15,5.06 F," "${L[10]}"
check "row after the BF block" ",4,0:20.0,8,8,15,15,4,4,15,15,y,_,y,_,_,_,_,150,150,  1,y,_,y,_,_,_,_,y, " "${L[14]}"
check "SS head 1" ", ,,LFO #1,,LFO #2,,Pitch,,Volume,,Brite,,BB2/BB1,,Supplemental,,,,,,," "${L[15]}"
check "SS head 2" ", ,,Freq.,Actv.,Freq.,Actv.,Freq.,Actv.,Val,Actv.,Val,Actv.,Rat,Actv.,Commands,,,,,,," "${L[16]}"
check "SS row" ",5,Data,7.83,y,15.66,_,273.2,_,200,y,0,_,0.75,y,Mono-color OK," "${L[17]}"
check "last row" ",7,0:20.0,8,8,15,15,4,4,15,15,y,_,y,_,_,_,y,150,150,  1,y,_,y,_,_,_,y,y, " "${L[22]}"

# ---- the PDF ---------------------------------------------------------------------------
"$CLI" print "$work/Demo.LX2" --pdf "$work/demo.pdf" >"$work/out" 2>"$work/err"
check "print --pdf exits 0" 0 $?
has "print --pdf reports" "demo.pdf: 1 page, font DejaVu Sans 10" "$(cat "$work/out")"
check "one page" 1 "$(pdfinfo "$work/demo.pdf" | awk '/^Pages:/ { print $2 }')"
layout=$(pdftotext -layout "$work/demo.pdf" -)
# Every composed line shows in the layout text with its fields in order.
while IFS= read -r line; do
    pattern=$(printf '%s' "$line" | awk -F, '{
        out = ""
        for (k = 1; k <= NF; k++) {
            f = $k; sub(/^ +/, "", f); sub(/ +$/, "", f)
            if (f == "") continue
            gsub(/[.#%]/, "[&]", f)
            out = out (out == "" ? "" : " +") f
        }
        print out }')
    if ! printf '%s\n' "$layout" | grep -Eq "^ *$pattern *\$"; then
        echo "FAIL: the PDF text lacks the line: $line"; echo "  pattern: $pattern"; fail=1
    fi
done <"$work/lines"

# Every field stands in its column: the words of each printed line, left to
# right, are the fields of the composed line, and each field's first word
# starts where the same column starts on every other line of that table.
words() { # PDF -> "page y x word", in reading order
    pdftotext -bbox "$1" - | awk '
        /<page / { page++ }
        /<word / {
            match($0, /xMin="[^"]*"/); x = substr($0, RSTART + 6, RLENGTH - 7)
            match($0, /yMin="[^"]*"/); y = substr($0, RSTART + 6, RLENGTH - 7)
            w = $0; sub(/.*">/, "", w); sub(/<\/word>.*/, "", w)
            print page, y, x, w }' | sort -k1,1n -k2,2n -k3,3n
}
words "$work/demo.pdf" >"$work/words"
awk -v lines="$work/lines" '
    function bad(msg) { print "FAIL: " msg; failed = 1 }
    function abs(v) { return v < 0 ? -v : v }
    BEGIN { while ((getline l < lines) > 0) line[++n] = l }
    {
        key = $1 " " $2
        if (key != prev) { m++; prev = key }
        nw[m]++; word[m, nw[m]] = $4; wx[m, nw[m]] = $3
    }
    END {
        if (m != n) bad("the PDF has " m " lines, the composition " n)
        table = "R"
        for (i = 1; i <= n && i <= m; i++) {
            if (line[i] ~ /^, ,,Channel #1,/) table = "R"
            if (line[i] ~ /^, ,Channel #1 Frequency,/) table = "B"
            if (line[i] ~ /^, ,,LFO #1,/) table = "S"
            nf = split(line[i], f, ",")
            j = 0
            for (k = 1; k <= nf; k++) {
                if (f[k] ~ /^ *$/) continue
                np = split(f[k], part, " ")
                for (p = 1; p <= np; p++) {
                    j++
                    if (word[i, j] != part[p]) bad("line " i ": \"" part[p] "\" expected, \"" word[i, j] "\" printed")
                    if (p == 1) x = wx[i, j] + 0
                }
                col = table SUBSEP (k - 1)
                if (f[k] ~ /^ /) { indented[i, k] = x; tab[i] = table; continue }
                if (col in X) {
                    if (abs(X[col] - x) > 0.5) bad("line " i ": \"" f[k] "\" at " x ", its column at " X[col])
                } else X[col] = x
            }
            if (j != nw[i]) bad("line " i ": " nw[i] " words printed, " j " composed")
        }
        # Columns run left to right; an indented field stays inside its column.
        for (c in X) {
            split(c, tc, SUBSEP)
            nextc = tc[1] SUBSEP (tc[2] + 1)
            if ((nextc in X) && X[nextc] <= X[c]) bad("column " tc[2] " of " tc[1] " is not left of the next")
        }
        for (ik in indented) {
            split(ik, a, SUBSEP)
            c = tab[a[1]] SUBSEP (a[2] - 1); nextc = tab[a[1]] SUBSEP a[2]
            if (!(indented[ik] > X[c] && indented[ik] < X[nextc])) bad("line " a[1] ": indented field outside column " (a[2] - 1))
        }
        exit failed
    }' "$work/words" || fail=1

# ---- page breaks -----------------------------------------------------------------------
"$CLI" new "$work/Long.LX2" -n 120 >/dev/null
"$CLI" print "$work/Long.LX2" --pdf "$work/long.pdf" >"$work/out"
check "long print exits 0" 0 $?
pages=$(pdfinfo "$work/long.pdf" | awk '/^Pages:/ { print $2 }')
has "long print reports its pages" "long.pdf: $pages pages" "$(cat "$work/out")"
[ "${pages:-0}" -ge 3 ] || { echo "FAIL: 120 segments on $pages pages"; fail=1; }
long=$(pdftotext -layout "$work/long.pdf" -)
check "the page head on every page" "$pages" "$(printf '%s\n' "$long" | grep -c 'Name: \+Long.LX2 \+Session Time \+00:40:00')"
check "the table heads on every page" "$pages" "$(printf '%s\n' "$long" | grep -c '^ *No\. \+Time \+Start')"
check "every row once, in order" "$(seq 1 120 | tr '\n' ' ')" \
    "$(printf '%s\n' "$long" | awk '$2 ~ /^0:20\.0$/ { printf "%s ", $1 }')"

# ---- fonts -----------------------------------------------------------------------------
"$CLI" print "$work/Demo.LX2" --pdf "$work/serif.pdf" --font "DejaVu Serif" --size 8 --bold >"$work/out"
check "font options exit 0" 0 $?
has "font options report" "font DejaVu Serif 8 bold" "$(cat "$work/out")"
has "the PDF uses the font" "DejaVuSerif-Bold" "$(pdffonts "$work/serif.pdf")"
# Without options the settings file's printer font is used.
mkdir -p "$work/app"
printf '2\r\n0\r\n0\r\n"False"\r\n"False"\r\n7\r\n1\r\n2\r\n"False"\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n0\r\n%s\r\n' \
    "0,15,30,95,243,98,96,104" "15,131,60,25,0,17,1,2" "2,85,60,71,0,192,255,255" \
    '1,"7.83",0,"15.66",0,"273.2"' '0,"200",0,"192",0,"37"' '"DejaVu Sans Mono",9,#TRUE#,#FALSE#,0' \
    >"$work/app/Lumivex.In2"
"$CLI" print "$work/Demo.LX2" --pdf "$work/mono.pdf" >"$work/out"
has "settings font reported" "font DejaVu Sans Mono 9 bold" "$(cat "$work/out")"
has "settings font used" "DejaVuSansMono-Bold" "$(pdffonts "$work/mono.pdf")"
"$CLI" print "$work/Demo.LX2" --pdf "$work/x.pdf" --font "No Such Font" 2>"$work/err"
check "an unknown font is refused" 3 $?
has "font refusal text" "Font name <No Such Font> can not be used" "$(cat "$work/err")"
has "font refusal second line" "Please select another." "$(cat "$work/err")"
check "no PDF after the refusal" no "$([ -e "$work/x.pdf" ] && echo yes || echo no)"

# ---- errors ----------------------------------------------------------------------------
"$CLI" print "$work/Demo.LX2" --pdf "$work/missing/dir/out.pdf" 2>"$work/err"
check "an unwritable PDF exits 2" 2 $?
# (Qt may add notes of its own about the environment.)
check "printing error, on one line" "$work/Demo.LX2: Printing Error Cannot write $work/missing/dir/out.pdf: No such file or directory" "$(grep -v '^QStandardPaths' "$work/err" | head -1 | tr -d '\r')"
has "printing error says why" "missing/dir/out.pdf" "$(cat "$work/err")"
head -c 46 /dev/zero >"$work/bad.LX2"
"$CLI" print "$work/bad.LX2" --text >/dev/null 2>"$work/err"
check "a damaged session exits 2" 2 $?
has "damaged session message" "Improper file structure or file corrupt." "$(cat "$work/err")"
"$CLI" print "$work/Demo.LX2" 2>/dev/null
check "no output chosen is a usage error" 1 $?
"$CLI" print "$work/Demo.LX2" --text --pdf "$work/y.pdf" 2>/dev/null
check "two outputs are a usage error" 1 $?
"$CLI" print "$work/Demo.LX2" --pdf "$work/y.pdf" --size big 2>/dev/null
check "a bad size is a usage error" 1 $?

exit $fail
