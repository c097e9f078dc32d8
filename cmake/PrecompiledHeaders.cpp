// The precompiled headers shared by every library and test of the project
// belong to a target of their own; it needs one source file to exist.
