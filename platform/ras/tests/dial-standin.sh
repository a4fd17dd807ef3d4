#!/bin/sh
# Stands in for a connect command in the tests.
#   dial-standin.sh LINEFILE up MODE    reads user, password and domain from standard input
#   dial-standin.sh LINEFILE down       takes the line down
#   dial-standin.sh LINEFILE status     exit 0 while the line is up
# MODE: "ok" connects; "password=X" connects only when the password is X, else reports
# error 691 after echoing what it was given; "exit=N" ends with exit code N; "slow" takes
# ten seconds before it connects; "error=N" reports error N and fails. Every call is noted
# in LINEFILE.calls.
line=$1
echo "$2" >> "$line.calls"
case "$2" in
up)
    IFS= read -r user
    IFS= read -r password
    IFS= read -r domain
    echo "STATE 0"
    echo "STATE 5"
    case "$3" in
    ok) ;;
    password=*)
        if [ "$password" != "${3#password=}" ]; then
            echo "login of $user@$domain refused with password $password"
            echo "ERROR 691"
            exit 1
        fi ;;
    exit=*)
        echo "giving up"
        exit "${3#exit=}" ;;
    error=*)
        echo "ERROR ${3#error=}"
        exit 1 ;;
    slow) sleep 10 ;;
    esac
    echo "STATE 14"
    echo up > "$line"
    exit 0 ;;
down)
    rm -f "$line"
    exit 0 ;;
status)
    test -f "$line"
    exit $? ;;
esac
exit 2
