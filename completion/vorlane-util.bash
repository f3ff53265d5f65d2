# Bash completion for vorlane-util: its commands, its options and their values, the room
# pictures of the game folder for show, folders for -C and for map -o, files for scores -o.
# Installed as
# share/bash-completion/completions/vorlane-util, where bash-completion finds it the first
# time the command is completed; it needs nothing of bash-completion's own.
#
# The words are data: a new command is one line in _vorlane_util_command_options (and one
# in _vorlane_util_command_words for the words it takes, one in
# _vorlane_util_subcommand_words for what follows such a word), a new option one word in
# _vorlane_util_options (and a line in _vorlane_util_values when it takes one of a few
# values). tests/shell/completion_words_test.cpp holds them to the program's own tables.

# Each command, with the options that go with it alone.
declare -gA _vorlane_util_command_options=(
  [compile]="-q --dry-run --keep-links --format="
  [check]="--format="
  [show]="--format= --scan"
  [players]="--format= --dry-run --allow-duplicates --not-called-since="
  [clues]="--format= --dry-run --allow-duplicates --line="
  [map]="--output="
  [scores]="--format= --output= --top= --by="
)
# The words a command takes after it ("@rooms": a room picture of the game folder, or any
# file by its path); a command without a line takes none.
declare -gA _vorlane_util_command_words=(
  [show]="@rooms"
  [players]="list import set delete purge"
  [clues]="list import set"
)
# What follows a command's first word: "@files" a file to read, "@fields" (after the
# record's number) the player record's fields as FIELD=.
declare -gA _vorlane_util_subcommand_words=(
  [players import]="@files"
  [clues import]="@files"
  [players set]="@fields"
)
# The player record's fields by name, as players set takes them.
_vorlane_util_player_fields="playerName alias lastCalled gold lastRoom level coordinates handWeapon rangeWeapon armor keys experience health projectiles speed"
# The options of the menu and of every command ("=": a value follows).
_vorlane_util_options="-C --charset= --colours= --blink= --door --telnet --idle-minutes= --help --version"
# The values of the options that take one of a few; --format's are the command's own.
declare -gA _vorlane_util_values=(
  [--charset]="utf-8 cp437"
  [--colours]="16 bold 24bit"
  [--blink]="terminal soft off"
  [compile --format]="text json"
  [check --format]="text json"
  [show --format]="text ansi ans"
  [players --format]="text csv json"
  [clues --format]="text json"
  [scores --format]="ans asc html json"
  [--by]="gold lastRoom level handWeapon rangeWeapon armor keys experience health projectiles speed"
)

# The room pictures (000.ans to 100.ans, in any case) in a folder.
_vorlane_util_rooms() {
  local path name
  for path in "$1"/*; do
    name=${path##*/}
    [[ ${name,,} =~ ^[0-9][0-9][0-9]\.ans$ ]] && ((10#${name:0:3} <= 100)) && printf '%s\n' "$name"
  done
}

_vorlane_util() {
  local cur=${COMP_WORDS[COMP_CWORD]} option="" prefix=""
  # Every option of every command, to tell those that take a value ("--format=").
  local every=" $_vorlane_util_options ${_vorlane_util_command_options[*]} "
  local -a words=()
  local i word
  # The words before the cursor as typed: bash splits "--format=json" into three words
  # where COMP_WORDBREAKS holds "=" (its default), and they are joined again here.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == = && ${#words[@]} -gt 0 && ${words[-1]} == --* ]]; then
      words[-1]+="="
      ((i + 1 < COMP_CWORD)) && words[-1]+=${COMP_WORDS[++i]}
    else
      words+=("$word")
    fi
  done
  local last=""
  ((${#words[@]} > 0)) && last=${words[${#words[@]} - 1]}
  # The value of an option being completed: "--format=", "--format=js", "--format js".
  if [[ $cur == = && $last == --* ]]; then
    option=$last cur=""
  elif [[ $last == --*= ]]; then
    option=${last%=}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*} prefix="${cur%%=*}=" cur=${cur#*=}
  elif [[ $last == -C || $last == -o || $every == *" $last= "* ]]; then
    option=$last
  fi
  [[ $option == -o ]] && option=--output

  # The command, the game folder and any other word from the words before; after a command
  # its first word (players import) and how many came after that.
  local command="" folder=. others=0 first=""
  for ((i = 0; i < ${#words[@]}; i++)); do
    word=${words[i]}
    case $word in
      -C) ((++i)); folder=${words[i]-.} ;;
      -o) ((++i)) ;;
      -C*) folder=${word#-C} ;;
      --*=*) ;;
      --*) [[ $every == *" $word= "* ]] && ((++i)) ;;
      -*) ;;
      *) if [[ -z $command && $others -eq 0 && -n ${_vorlane_util_command_options[$word]+set} ]]; then
           command=$word
         else
           ((others++ == 0)) && first=$word
         fi ;;
    esac
  done
  [[ $folder == "~"* ]] && folder=$HOME${folder#"~"}

  COMPREPLY=()
  if [[ $option == -C ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    return
  fi
  if [[ $option == --output ]]; then
    # map writes into a folder, scores a file.
    compopt -o filenames 2>/dev/null
    if [[ $command == map ]]; then
      mapfile -t COMPREPLY < <(compgen -P "$prefix" -d -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -P "$prefix" -f -- "$cur")
    fi
    return
  fi
  if [[ -n $option ]]; then
    local values=${_vorlane_util_values[$option]-}
    [[ $option == --format ]] && values=${_vorlane_util_values["$command --format"]-}
    mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "$values" -- "$cur")
    return
  fi
  if [[ $cur == -* ]]; then
    local options=$_vorlane_util_options
    [[ -n $command ]] && options+=" ${_vorlane_util_command_options[$command]}"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  if ((others > 0)); then
    case ${_vorlane_util_subcommand_words["$command $first"]-} in
      @files)
        ((others == 1)) || return
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
      @fields)
        ((others >= 2)) || return
        mapfile -t COMPREPLY < <(compgen -S = -W "$_vorlane_util_player_fields" -- "$cur")
        compopt -o nospace 2>/dev/null ;;
    esac
    return 0
  fi
  if [[ -z $command ]]; then
    # The first word: a command, or the menu's one word (in any case).
    mapfile -t COMPREPLY < <(compgen -W "${!_vorlane_util_command_options[*]}" -- "$cur")
    [[ OVERRIDE == "${cur^^}"* ]] && COMPREPLY+=(OVERRIDE)
  elif [[ ${_vorlane_util_command_words[$command]-} == @rooms ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -W "$(_vorlane_util_rooms "$folder")" -- "$cur")
    [[ $cur == */* || ${#COMPREPLY[@]} -eq 0 ]] && mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -W "${_vorlane_util_command_words[$command]-}" -- "$cur")
  fi
  return 0
}

complete -F _vorlane_util vorlane-util
