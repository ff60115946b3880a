# SPDX-License-Identifier: GPL-3.0-or-later
# The program's version, the project version of the desktop build and of the
# browser edition's core alike. Include before project().
set(KELVANE_VERSION 2.3.0)
