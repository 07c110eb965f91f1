interface PrintableFrame {
  readonly contentWindow?: { print(): void } | null;
}

// Prints the document frame's own window, so only the document is printed,
// never the toolbar. Needs the frame's allow-same-origin and allow-modals.
export function printDocument(page: Pick<ParentNode, "querySelector">): void {
  const frame = page.querySelector(".viewer") as PrintableFrame | null;
  frame?.contentWindow?.print();
}
