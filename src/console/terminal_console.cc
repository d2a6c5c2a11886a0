// The terminal console (placeholder).
