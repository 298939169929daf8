# Sourced by the scripts that run CTest. kx_default_exclusions ARGS... prints the CTest
# arguments that leave out the tests a plain run skips: the header check (label `headers`,
# every header compiled alone, minutes of CPU on a fresh build). Nothing is left out when
# ARGS choose tests by label (-L, -LE, --label-regex, --label-exclude) or by name (-R,
# --tests-regex, -I, --tests-information): the caller's choice stands as given.
kx_default_exclusions() {
  local a
  for a in "$@"; do
    case "$a" in
      -L|-L*|-LE|-LE*|--label-regex|--label-regex=*|--label-exclude|--label-exclude=*) return 0 ;;
      -R|-R*|--tests-regex|--tests-regex=*|-I|-I*|--tests-information|--tests-information=*) return 0 ;;
    esac
  done
  echo "-LE headers"
}
