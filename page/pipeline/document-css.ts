// The stylesheet of every rendered document page: light colours first,
// dark ones when the system prefers a dark scheme.

const LINES = [
  ":root { color-scheme: light dark; --vmd-bg: #f6f7f9; --vmd-fg: #1a1d23; --vmd-muted: #5c6370; --vmd-accent: #0b5cab; --vmd-card: #fff; --vmd-border: #dfe3ea; }",
  "@media (prefers-color-scheme: dark) {",
  "  :root { --vmd-bg: #121418; --vmd-fg: #eef0f4; --vmd-muted: #9aa3b2; --vmd-accent: #5ba4ff; --vmd-card: #1c1f26; --vmd-border: #2e3440; }",
  "}",
  "body { margin: 0; font-family: system-ui, sans-serif; background: var(--vmd-bg); color: var(--vmd-fg); line-height: 1.5; }",
  ".vmd-wrap { max-width: 720px; margin: 0 auto; padding: 2rem 1.25rem 3rem; }",
  ".vmd-eyebrow { font-size: 0.75rem; text-transform: uppercase; letter-spacing: 0.06em; color: var(--vmd-muted); }",
  ".vmd-title { font-size: 1.75rem; margin: 0.25rem 0; }",
  ".vmd-sub { color: var(--vmd-muted); margin: 0 0 1.25rem; }",
  ".vmd-kpis { display: grid; grid-template-columns: repeat(auto-fit, minmax(120px, 1fr)); gap: 0.75rem; margin: 1rem 0; }",
  ".vmd-kpi { background: var(--vmd-card); border: 1px solid var(--vmd-border); border-radius: 8px; padding: 0.75rem; }",
  ".vmd-kpi strong { display: block; font-size: 1.25rem; color: var(--vmd-accent); }",
  ".vmd-kpi span { font-size: 0.8rem; color: var(--vmd-muted); }",
  ".vmd-callout { border-left: 4px solid var(--vmd-accent); padding: 0.75rem 1rem; background: var(--vmd-card); border-radius: 0 8px 8px 0; margin: 1rem 0; }",
  ".vmd-table { width: 100%; border-collapse: collapse; background: var(--vmd-card); border: 1px solid var(--vmd-border); border-radius: 8px; overflow: hidden; margin: 1rem 0; }",
  ".vmd-table th, .vmd-table td { padding: 0.6rem 0.75rem; text-align: left; border-bottom: 1px solid var(--vmd-border); }",
  ".vmd-table th { background: var(--vmd-bg); font-size: 0.85rem; }",
  ".vmd-quote { margin: 1.5rem 0; padding: 1rem; border-radius: 8px; background: var(--vmd-card); border: 1px solid var(--vmd-border); }",
  ".vmd-quote cite { display: block; margin-top: 0.5rem; font-size: 0.85rem; color: var(--vmd-muted); }",
  ".vmd-section { margin: 1.5rem 0; }",
];

export const DOCUMENT_CSS = "\n" + LINES.map((line) => line + "\n").join("");
