# CMake generated Testfile for 
# Source directory: /work/main/platform/rx
# Build directory: /work/main/build-h6/platform/rx
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
