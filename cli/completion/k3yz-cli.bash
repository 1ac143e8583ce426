# bash completion for k3yz-cli: its options, and the set numbers of --sets one by one in a
# comma-separated list.

_k3yz_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]:-}
  local option=$prev
  # "--sets=1,2": bash splits at "=", so the option stands two words back.
  if [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    option=$prev
    cur=
  fi
  case $option in
    -s | --sets | --se | --set)
      # Each set once: the numbers not yet in the list, after what is already typed.
      local typed=${cur%"${cur##*,}"} n candidates=()
      for n in 1 2 3 4 5 6 7 8; do
        [[ ,$typed, == *,$n,* ]] || candidates+=("$typed$n")
      done
      COMPREPLY=($(compgen -W "${candidates[*]}" -- "$cur"))
      compopt -o nospace 2>/dev/null
      return
      ;;
    -l | --length | --speed | --lifetime | -n | --count)
      # A number: nothing to offer.
      COMPREPLY=()
      return
      ;;
  esac
  local options="--length --speed --lifetime --sets --exclude-similar --count --report --check
                 --json --quiet --help --version"
  if [[ $cur == -* && $cur != --* ]]; then
    options+=" -l -s -B -n -r -c -j -q -h -V"
  fi
  COMPREPLY=($(compgen -W "$options" -- "$cur"))
}
complete -F _k3yz_cli k3yz-cli
