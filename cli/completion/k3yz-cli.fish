# fish completion for k3yz-cli: its options, and the set numbers of --sets in a comma-separated
# list.

function __k3yz_cli_sets
    # What is typed of the list so far, without the option in front of it.
    set -l token (string replace -r -- '^(--sets?=|--se=|-s)' '' (commandline -ct))
    set -l typed (string replace -r -- '[^,]*$' '' $token)
    set -l names 'Cyrillic small letters а..я' 'Cyrillic capitals А..Я' 'Cyrillic letters а..Я' \
        'Latin small letters a..z' 'Latin capitals A..Z' 'Latin letters a..Z' 'digits 0..9' \
        'symbols and the space'
    for n in 1 2 3 4 5 6 7 8
        if not string match -q -- "*,$n,*" ",$typed"
            printf '%s%s\t%s\n' $typed $n $names[$n]
        end
    end
end

complete -c k3yz-cli -f
complete -c k3yz-cli -s l -l length -x -d 'password length (default 10)'
complete -c k3yz-cli -l speed -x -d 'guessing speed (default 11)'
complete -c k3yz-cli -l lifetime -x -d 'password lifetime (default 8640)'
complete -c k3yz-cli -s s -l sets -x -a '(__k3yz_cli_sets)' -d 'character sets (default 6,7)'
complete -c k3yz-cli -s B -l exclude-similar -d 'leave out look-alike characters'
complete -c k3yz-cli -s n -l count -x -d 'how many passwords (default 1)'
complete -c k3yz-cli -s r -l report -d 'the strength report after the passwords'
complete -c k3yz-cli -s c -l check -d 'exit with status 3 if the password does not meet S'
complete -c k3yz-cli -s j -l json -d 'passwords and report as one line of JSON'
complete -c k3yz-cli -s q -l quiet -d 'passwords only, no report'
complete -c k3yz-cli -s h -l help -d 'show the help and exit'
complete -c k3yz-cli -s V -l version -d 'show the version and exit'
