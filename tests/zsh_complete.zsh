# What zsh's completion system lists for a command line followed by a tab, driven in an
# interactive zsh on a pseudo-terminal; one candidate a line, its description cut off.
# Usage: zsh -f zsh_complete.zsh FUNCTION_DIR LINE
zmodload zsh/zpty
dir=$1 line=$2
zpty shell zsh -f -i
# No user's start-up files (-f), a completion dump nowhere (-D), every candidate in one column.
zpty -w shell "PS1='> '; fpath=(${(q)dir} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell "LISTMAX=1000; zstyle ':completion:*' list-separator '='; zstyle ':completion:*' list-packed false"
zpty -w shell "print ready"
zpty -r shell _ '*ready*ready*'
zpty -n -w shell "$line"$'\t'
# The list is drawn after the tab, then the line again below it: read until the shell has been
# quiet for half a second after the list's first line, at the most 10 seconds.
out=
integer quiet=0 tries=0
while (( quiet < 10 && tries++ < 200 )); do
  if zpty -r -t shell chunk; then
    out+=$chunk
    quiet=0
  else
    [[ $out == *' = '* ]] && (( quiet++ ))
    sleep 0.05
  fi
done
zpty -d shell
# Candidates stand first on a listing line, before the separator of their description.
print -r -- "${out//$'\r'/}" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' |
  sed -n 's/^\([^ =]\{1,\}\)\( \{1,\}-[a-zA-Z]\)\{0,1\} \{1,\}= .*/\1/p'
