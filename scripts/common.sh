#!/usr/bin/env bash
# Sourced by every script here. A command that fails stops the script with one line naming the script,
# the line and the command, also inside a pipeline, a function, a subshell or a command substitution
# (the inner command first, then the line that held it).
set -Eeuo pipefail
shopt -s inherit_errexit

SCRIPT=${0#"$PWD/"}
trap 'status=$?; echo "$SCRIPT: line $LINENO: '"'"'$BASH_COMMAND'"'"' failed (exit code $status)" >&2; exit $status' ERR

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# apt_get ARGS...: apt-get as root; a failure says which call failed and what to check.
apt_get() {
  local status=0
  $SUDO apt-get "$@" || status=$?
  if [ $status -ne 0 ]; then
    echo "$SCRIPT: apt-get $* failed (exit code $status): check the network and /etc/apt's sources, then run it again" >&2
    exit $status
  fi
}
