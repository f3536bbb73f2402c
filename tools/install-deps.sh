#!/bin/sh
# Installs the Debian packages listed in tools/deps.txt (run as root).
set -e
here=$(dirname "$0")
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y $(grep -v '^#' "$here/deps.txt")
