# CMake generated Testfile for 
# Source directory: /work/main/platform/host
# Build directory: /work/main/build-h6/platform/host
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
