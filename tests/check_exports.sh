#!/usr/bin/env bash
# Checks the dynamic symbol table of the shared library: the exported globals are there,
# and nothing but the public interface (classes Qv*, their free functions, the log
# functions, the version), standard-library template instances and the odr markers that
# AddressSanitizer adds to exported globals is exported.
set -euo pipefail
lib=$1
symbols=$(nm -D -C --defined-only "$lib" | cut -c 20-)

status=0
for required in 'QvGeContext::gTol' 'QvGeContext::gMatrixForm' 'QvGeContext::gOrthoVector' \
                 'QvGeContext::pushTol()' 'QvGeContext::popTol()' 'QvGeTol::push() const' \
                 'QvGeTol::pop()' 'QvGeVector::kXAxis' 'QvGePoint::kOrigin' 'qvge_version()'; do
  if ! grep -qxF -- "$required" <<<"$symbols"; then
    echo "missing export: $required"
    status=1
  fi
done

public='^(typeinfo for |typeinfo name for |vtable for )?Qv|(^| )(std|__gnu_cxx)::|^(operator\*|dotProduct|slerp|conjugate|pow|format_string|qvge_print_message|qvge_print_matrix|qvge_version)\(|^(_init|_fini|_edata|_end|__bss_start)$|^__odr_asan\.'
unexpected=$(grep -vE "$public" <<<"$symbols" || true)
internal=$(grep -E 'rezarizede::|anonymous namespace' <<<"$symbols" || true)
if [ -n "$unexpected$internal" ]; then
  echo "symbols outside the public interface are exported:"
  printf '%s\n' "$unexpected" "$internal" | sed '/^$/d'
  status=1
fi
echo "$(wc -l <<<"$symbols") exported symbols checked"
exit $status
