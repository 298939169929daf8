# CMake generated Testfile for 
# Source directory: /work/main/platform
# Build directory: /work/main/build-h6/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("mfc")
subdirs("win")
subdirs("rx")
subdirs("ge")
subdirs("db")
subdirs("host")
