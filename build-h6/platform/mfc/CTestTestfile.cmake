# CMake generated Testfile for 
# Source directory: /work/main/platform/mfc
# Build directory: /work/main/build-h6/platform/mfc
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
