#!/usr/bin/env bash
# Writes the demo's Gerber installations into the folders that become its
# drives: $1/g (userroot\storage), $1/h (storage), $1/i (login.ctl),
# $1/j (piece.ctl). Piece names are in the ANSI code page (1252).
set -euo pipefail
root=$1
rm -rf "$root"
mkdir -p "$root/g/userroot/storage" "$root/h/storage" "$root/i" "$root/j"
: >"$root/h/gerber.ctl"
: >"$root/i/login.ctl"
: >"$root/i/gerber.ctl"
: >"$root/j/piece.ctl"
mkdir -p "$root/i/data"

# listing FOLDER AREA FIRSTCODE PART... : one line per part and size.
listing() {
    local dir=$1 area=$2 code=$3
    shift 3
    mkdir -p "$dir"
    {
        printf 'CTLLIST  V8.2   Gerber Teileliste   Bereich %s\r\n' "$area"
        printf 'Teilebezeichner      Code  Datum       Benutzer\r\n'
        printf -- '-----------------------------------------------------\r\n'
        local part size n=0
        for part in "$@"; do
            for size in 34 36 38 40 42 44 46 48 50 52; do
                printf '%-20.20s %.3s %.1s  12.03.1999  TORVIN\r\n' \
                    "$(printf '%b' "$part" | tr '_' ' ') $size" \
                    "$(printf '%04d' "$code")" "$(printf '%04d' "$code" | cut -c4)"
                code=$((code + 1))
                n=$((n + 1))
            done
        done
        printf '\r\n%d Teile\r\n' "$n"
    } >"$dir/ctllist.txt"
}

listing "$root/g/userroot/storage/DAMEN" G:DAMEN 1 \
    Vorderteil 'R\xfcckenteil' '\xc4rmel' Kragen Manschette Tasche Passe Besatz Bund \
    'G\xfcrtelschlaufe' Kapuze Futter Blende Riegel Klappe Seitenteil
listing "$root/g/userroot/storage/KINDER" G:KINDER 2001 \
    Latzhose_Vorne Latzhose_Hinten Tr\\xe4ger Tasche Bund
listing "$root/g/userroot/storage/MUSTER" G:MUSTER 3001 \
    Probeteil Schablone Testkragen Testtasche
listing "$root/h/storage/HERREN" H:HERREN 4001 \
    Sakko_Vorderteil Sakko_R\\xfccken Revers Unterkragen Pattentasche Hosenbund Hosenbein
listing "$root/h/storage/ARBEIT" H:ARBEIT 5001 \
    Kittel_Vorne Kittel_Hinten Kittel_\\xc4rmel Brusttasche

# A data area whose conversion goes wrong for some pieces, in every common
# way: the demo's converter makes no file for the codes 0911 to 0932 (the
# demo driver tells it so), two names are no file names, one name comes
# twice, two codes would change the converter's command line or leave the
# folder.
mkdir -p "$root/g/userroot/storage/FEHLER"
{
    printf 'CTLLIST  V8.2   Gerber Teileliste   Bereich G:FEHLER\r\n'
    printf 'Teilebezeichner      Code  Datum       Benutzer\r\n'
    printf -- '-----------------------------------------------------\r\n'
    line() { printf '%-20.20s %.3s %.1s  12.03.1999  TORVIN\r\n' "$1" "${2:0:3}" "${2:3:1}"; }
    line 'Rock vorne' 0901
    line 'Rock hinten' 0902
    line 'Rockbund' 0903
    for i in $(seq 11 32); do
        line "$(printf 'Bluse Gr. %02d' "$i")" "$(printf '09%02d' "$i")"
    done
    line 'Vorne/Hinten' 0941
    line 'Tasche: links' 0942
    line 'Rockbund' 0961
    line 'Kragen & Co' '0&51'
    line 'Passe' '..\9'
    printf '\r\n30 Teile\r\n'
} >"$root/g/userroot/storage/FEHLER/ctllist.txt"
