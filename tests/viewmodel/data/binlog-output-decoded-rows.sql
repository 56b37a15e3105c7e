/*!50530 SET @@SESSION.PSEUDO_SLAVE_MODE=1*/;
/*!40019 SET @@session.max_delayed_threads=0*/;
/*!50003 SET @OLD_COMPLETION_TYPE=@@COMPLETION_TYPE,COMPLETION_TYPE=0*/;
DELIMITER /*!*/;
# at 4
#261217 17:30:27 server id 1  end_log_pos 256 CRC32 0x58d98c76 	Start: binlog v 4, server v 10.11.19-MariaDB-0+deb12u1-log created 261217 17:30:27
# at 256
#261217 17:30:27 server id 1  end_log_pos 299 CRC32 0xf493a26a 	Gtid list [0-1-19]
# at 299
#261217 17:30:27 server id 1  end_log_pos 339 CRC32 0xa1436c84 	Binlog checkpoint binlog.000001
# at 339
#261217 17:30:27 server id 1  end_log_pos 379 CRC32 0x3a167280 	Binlog checkpoint binlog.000002
# at 379
#261217 17:30:27 server id 1  end_log_pos 421 CRC32 0x20a5979a 	GTID 0-1-20 ddl
/*M!100101 SET @@session.skip_parallel_replication=0*//*!*/;
/*M!100001 SET @@session.gtid_domain_id=0*//*!*/;
/*M!100001 SET @@session.server_id=1*//*!*/;
/*M!100001 SET @@session.gtid_seq_no=20*//*!*/;
# at 421
#261217 17:30:27 server id 1  end_log_pos 518 CRC32 0x52d88101 	Query	thread_id=16	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
SET @@session.pseudo_thread_id=16/*!*/;
SET @@session.foreign_key_checks=1, @@session.sql_auto_is_null=0, @@session.unique_checks=1, @@session.autocommit=1, @@session.check_constraint_checks=1, @@session.sql_if_exists=0, @@session.explicit_defaults_for_timestamp=1, @@session.system_versioning_insert_history=0/*!*/;
SET @@session.sql_mode=1411383296/*!*/;
SET @@session.auto_increment_increment=1, @@session.auto_increment_offset=1/*!*/;
/*!\C utf8mb3 *//*!*/;
SET @@session.character_set_client=utf8mb3,@@session.collation_connection=33,@@session.collation_server=45/*!*/;
SET @@session.lc_time_names=0/*!*/;
SET @@session.collation_database=DEFAULT/*!*/;
CREATE DATABASE binlogsrc
/*!*/;
# at 518
#261217 17:30:27 server id 1  end_log_pos 560 CRC32 0x045272c2 	GTID 0-1-21 ddl
/*M!100001 SET @@session.gtid_seq_no=21*//*!*/;
# at 560
#261217 17:30:27 server id 1  end_log_pos 687 CRC32 0x3a25fa14 	Query	thread_id=17	exec_time=0	error_code=0	xid=61
use `binlogsrc`/*!*/;
SET TIMESTAMP=1797528627/*!*/;
CREATE TABLE t (id INT PRIMARY KEY, note TEXT)
/*!*/;
# at 687
#261217 17:30:27 server id 1  end_log_pos 729 CRC32 0x1528057f 	GTID 0-1-22 trans
/*M!100001 SET @@session.gtid_seq_no=22*//*!*/;
START TRANSACTION
/*!*/;
# at 729
#261217 17:30:27 server id 1  end_log_pos 910 CRC32 0xc0091bfc 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
INSERT INTO t VALUES (1, 'semi;colon'), (2, 'slash/*!*/;star'), (3, '# hash -- dashes'), (4, 'it''s \\ back')
/*!*/;
# at 910
#261217 17:30:27 server id 1  end_log_pos 941 CRC32 0x9df027f7 	Xid = 62
COMMIT/*!*/;
# at 941
#261217 17:30:27 server id 1  end_log_pos 983 CRC32 0x99ba092a 	GTID 0-1-23 ddl
/*M!100001 SET @@session.gtid_seq_no=23*//*!*/;
# at 983
#261217 17:30:27 server id 1  end_log_pos 1201 CRC32 0x42bce6fc 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
CREATE DEFINER=`root`@`localhost` PROCEDURE `p`()
BEGIN SELECT 'a;b'; UPDATE t SET note = CONCAT(note, '/*!*/;') WHERE id = 1; END
/*!*/;
# at 1201
#261217 17:30:27 server id 1  end_log_pos 1243 CRC32 0x3c8b71df 	GTID 0-1-24 ddl
/*M!100001 SET @@session.gtid_seq_no=24*//*!*/;
# at 1243
#261217 17:30:27 server id 1  end_log_pos 1468 CRC32 0x8bba100f 	Query	thread_id=17	exec_time=0	error_code=0	xid=64
SET TIMESTAMP=1797528627.665491/*!*/;
CREATE DEFINER=`root`@`localhost` TRIGGER tr BEFORE UPDATE ON t FOR EACH ROW BEGIN SET NEW.note = CONCAT(NEW.note, ';'); END
/*!*/;
# at 1468
#261217 17:30:27 server id 1  end_log_pos 1510 CRC32 0x6dcda26b 	GTID 0-1-25 trans
/*M!100001 SET @@session.gtid_seq_no=25*//*!*/;
START TRANSACTION
/*!*/;
# at 1510
#261217 17:30:27 server id 1  end_log_pos 1637 CRC32 0x6ef18494 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
UPDATE t SET note = CONCAT(note, '/*!*/;') WHERE id = 1
/*!*/;
# at 1637
#261217 17:30:27 server id 1  end_log_pos 1668 CRC32 0xd4b8973d 	Xid = 67
COMMIT/*!*/;
# at 1668
#261217 17:30:27 server id 1  end_log_pos 1710 CRC32 0x01a385a4 	GTID 0-1-26 trans
/*M!100001 SET @@session.gtid_seq_no=26*//*!*/;
START TRANSACTION
/*!*/;
# at 1710
#261217 17:30:27 server id 1  end_log_pos 1818 CRC32 0xf0ced40b 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
UPDATE t SET note = 'x' WHERE id = 2
/*!*/;
# at 1818
#261217 17:30:27 server id 1  end_log_pos 1849 CRC32 0x501e9c32 	Xid = 69
COMMIT/*!*/;
# at 1849
#261217 17:30:27 server id 1  end_log_pos 1891 CRC32 0x335e83d3 	GTID 0-1-27 trans
/*M!100001 SET @@session.gtid_seq_no=27*//*!*/;
START TRANSACTION
/*!*/;
# at 1891
# at 1966
#261217 17:30:27 server id 1  end_log_pos 1966 CRC32 0x42636f74 	Annotate_rows:
#Q> INSERT INTO t VALUES (5, 'row;event'), (6, '/*!*/;')
#261217 17:30:27 server id 1  end_log_pos 2017 CRC32 0x3206c8d6 	Table_map: `binlogsrc`.`t` mapped to number 32 (has triggers)
# at 2017
#261217 17:30:27 server id 1  end_log_pos 2079 CRC32 0x3aa23379 	Write_rows: table id 32 flags: STMT_END_F
### INSERT INTO `binlogsrc`.`t`
### SET
###   @1=5
###   @2='row;event'
### INSERT INTO `binlogsrc`.`t`
### SET
###   @1=6
###   @2='/*!*/;'
# Number of rows: 2
# at 2079
#261217 17:30:27 server id 1  end_log_pos 2110 CRC32 0x89a6f616 	Xid = 72
COMMIT/*!*/;
# at 2110
#261217 17:30:27 server id 1  end_log_pos 2152 CRC32 0x839326b5 	GTID 0-1-28 trans
/*M!100001 SET @@session.gtid_seq_no=28*//*!*/;
START TRANSACTION
/*!*/;
# at 2152
# at 2201
#261217 17:30:27 server id 1  end_log_pos 2201 CRC32 0x380fa8e8 	Annotate_rows:
#Q> DELETE FROM t WHERE id = 3
#261217 17:30:27 server id 1  end_log_pos 2252 CRC32 0xdcba128f 	Table_map: `binlogsrc`.`t` mapped to number 32 (has triggers)
# at 2252
#261217 17:30:27 server id 1  end_log_pos 2308 CRC32 0x104ad0b4 	Delete_rows: table id 32 flags: STMT_END_F
### DELETE FROM `binlogsrc`.`t`
### WHERE
###   @1=3
###   @2='# hash -- dashes'
# Number of rows: 1
# at 2308
#261217 17:30:27 server id 1  end_log_pos 2339 CRC32 0x49d2633a 	Xid = 73
COMMIT/*!*/;
# at 2339
#261217 17:30:27 server id 1  end_log_pos 2381 CRC32 0x3b4c57e3 	GTID 0-1-29 trans
/*M!100001 SET @@session.gtid_seq_no=29*//*!*/;
START TRANSACTION
/*!*/;
# at 2381
#261217 17:30:27 server id 1  end_log_pos 2484 CRC32 0x60adac6c 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
SET @@session.sql_mode=1412431872/*!*/;
INSERT INTO t VALUES (7, 'C:\')
/*!*/;
# at 2484
#261217 17:30:27 server id 1  end_log_pos 2515 CRC32 0x682e31f9 	Xid = 76
COMMIT/*!*/;
# at 2515
#261217 17:30:27 server id 1  end_log_pos 2557 CRC32 0x408c9f70 	GTID 0-1-30 ddl
/*M!100001 SET @@session.gtid_seq_no=30*//*!*/;
# at 2557
#261217 17:30:27 server id 1  end_log_pos 2779 CRC32 0x11a748ae 	Query	thread_id=17	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528627/*!*/;
CREATE DEFINER=`root`@`localhost` FUNCTION `f`() RETURNS text CHARSET utf8mb4 COLLATE utf8mb4_general_ci
    DETERMINISTIC
RETURN 'x\'
/*!*/;
# at 2779
#261217 17:30:27 server id 1  end_log_pos 2821 CRC32 0x9c608368 	GTID 0-1-31 ddl
/*M!100001 SET @@session.gtid_seq_no=31*//*!*/;
# at 2821
#261217 17:30:27 server id 1  end_log_pos 2942 CRC32 0xbd0df6d4 	Query	thread_id=17	exec_time=0	error_code=0	xid=78
SET TIMESTAMP=1797528627/*!*/;
SET @@session.pseudo_thread_id=17/*!*/;
DROP TABLE `t` /* generated by server */
/*!*/;
# at 2942
#261217 17:30:28 server id 1  end_log_pos 2986 CRC32 0x3f604a35 	Rotate to binlog.000003  pos: 4
DELIMITER ;
# End of log file
ROLLBACK /* added by mysqlbinlog */;
/*!50003 SET COMPLETION_TYPE=@OLD_COMPLETION_TYPE*/;
/*!50530 SET @@SESSION.PSEUDO_SLAVE_MODE=0*/;
