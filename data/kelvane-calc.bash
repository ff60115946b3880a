# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for kelvane-calc: its options, the field names of --set and
# --sweep, the languages of --lang, and the files each option takes.
# shellcheck shell=bash

_kelvane_calc() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--set --sweep --table --margin --cg --json --jsonl --csv --lang
        --preview --save --help --version -h -V --"
    local fields="B Sa Li Lk La Vk Va Bh Sah Lih Lkh Lah Vkh Vah Rh"

    # --name=value is completed as --name value.
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi
    case $prev in
    --set | --sweep)
        local field
        COMPREPLY=()
        for field in $fields; do
            [[ $field= == "$cur"* ]] && COMPREPLY+=("$field=")
        done
        compopt -o nospace 2>/dev/null
        return
        ;;
    --lang)
        mapfile -t COMPREPLY < <(compgen -W "en de" -- "$cur")
        return
        ;;
    --table)
        mapfile -t COMPREPLY < <(compgen -f -X '!*.csv' -- "$cur"; compgen -d -- "$cur")
        return
        ;;
    --preview)
        mapfile -t COMPREPLY < <(compgen -f -X '!*.png' -- "$cur"; compgen -d -- "$cur")
        return
        ;;
    --save)
        mapfile -t COMPREPLY < <(compgen -f -X '!*.dat' -- "$cur"; compgen -d -- "$cur")
        return
        ;;
    --margin | --cg)
        COMPREPLY=()
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -X '!*.dat' -- "$cur"; compgen -d -- "$cur")
}
complete -F _kelvane_calc kelvane-calc
