"""One module per model; each offers build() -> objfile.Model."""
