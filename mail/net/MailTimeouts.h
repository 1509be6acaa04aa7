#pragma once

// Socket time-outs of the SMTP and POP3 clients in milliseconds. The defaults are the minimums of
// RFC 5321 4.5.3.2; the commands it names no time-out for (EHLO, STARTTLS, AUTH, RSET, QUIT, POP3)
// take the five minutes of MAIL and RCPT.
struct TMailTimeouts {
    int Connect = 5 * 60000;
    int Greeting = 5 * 60000;
    int Command = 5 * 60000;
    int Data = 2 * 60000;
    int DataBlock = 3 * 60000;
    int DataEnd = 10 * 60000;

    static TMailTimeouts Uniform(int ms) { return {ms, ms, ms, ms, ms, ms}; }
};
