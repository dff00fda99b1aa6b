/*
 * Reads the two optional import sizes against one limit chosen by --force, and rewords a refusal
 * so that it also tells how to lift that limit.
 */
#include "Limits.h"

SizeOptions ReadSizeOptions(const Arguments& arguments) {
  const bool force = arguments.Flag("--force");
  SizeOptions sizes;
  sizes.limit = SizeLimit(force);
  try {
    if (arguments.Has("--max-width"))
      sizes.maxCharWidth = arguments.Number("--max-width", 1, sizes.limit, 0);
    if (arguments.Has("--height"))
      sizes.charHeight = arguments.Number("--height", 1, sizes.limit, 0);
  } catch (const UsageError& error) {
    throw UsageError(error.what() + ForceHint(force));
  }
  return sizes;
}
