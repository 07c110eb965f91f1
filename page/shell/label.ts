// The label is the file name: everything after the last slash or backslash,
// so Windows and POSIX paths (and mixtures of both) give the same answer.
export function labelFromPath(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}
