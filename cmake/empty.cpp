// Keeps an object library valid while it has no sources of its own.
